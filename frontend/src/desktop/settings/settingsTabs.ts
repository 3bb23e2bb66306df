// The settings dialog's sections and tabs, in order. Action tabs do something instead of showing a panel.

export type SettingsTabId = 'my profile' | 'appearance' | 'notifications' | 'appversion' | 'diagnostics' | 'accounts' | 'logout';

export interface SettingsTab {
  id: SettingsTabId;
  titleKey: string;
  action?: 'accounts' | 'logout';
}

export interface SettingsSection {
  headerKey: string;
  tabs: SettingsTab[];
}

export const SETTINGS_SECTIONS: SettingsSection[] = [
  { headerKey: 'Chat.User Settings', tabs: [{ id: 'my profile', titleKey: 'Chat.My Profile' }] },
  {
    headerKey: 'Chat.App Settings',
    tabs: [
      { id: 'appearance', titleKey: 'Chat.Appearance' },
      { id: 'notifications', titleKey: 'Chat.Notifications' },
      { id: 'appversion', titleKey: 'Chat.App Version' },
    ],
  },
  {
    headerKey: 'Chat.Account',
    tabs: [
      { id: 'accounts', titleKey: 'Chat.My Accounts', action: 'accounts' },
      { id: 'logout', titleKey: 'Chat.Logout', action: 'logout' },
    ],
  },
];

// Named after the error-report service it talks to; listed only for members on the diagnostics list.
export const DIAGNOSTICS_SECTION: SettingsSection = { headerKey: 'Chat.Sentry', tabs: [{ id: 'diagnostics', titleKey: 'Chat.Sentry Diagnostics' }] };

/** The sections in order; the diagnostics section comes third, for listed members only. */
export function settingsSectionsFor(memberId: unknown, diagnosticsMembers: readonly string[]): SettingsSection[] {
  const listed = memberId !== undefined && memberId !== null && memberId !== '' && diagnosticsMembers.includes(String(memberId));
  return listed ? [...SETTINGS_SECTIONS.slice(0, 2), DIAGNOSTICS_SECTION, ...SETTINGS_SECTIONS.slice(2)] : SETTINGS_SECTIONS;
}

/** The diagnostics member list, a setting (ids separated by commas). */
export const diagnosticsMembersFrom = (setting: string): string[] =>
  setting
    .split(',')
    .map((id) => id.trim())
    .filter(Boolean);

export const FIRST_SETTINGS_TAB: SettingsTabId = 'appearance';

/** The header shown above a panel: its section's. */
export function sectionHeaderOf(tab: SettingsTabId): string {
  return [...SETTINGS_SECTIONS, DIAGNOSTICS_SECTION].find((section) => section.tabs.some((item) => item.id === tab))?.headerKey ?? '';
}
