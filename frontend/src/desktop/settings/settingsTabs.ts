// The settings dialog's sections and tabs, in order. Action tabs do something instead of showing a panel.

export type SettingsTabId = 'my profile' | 'appearance' | 'accounts' | 'logout';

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
  { headerKey: 'Chat.App Settings', tabs: [{ id: 'appearance', titleKey: 'Chat.Appearance' }] },
  {
    headerKey: 'Chat.Account',
    tabs: [
      { id: 'accounts', titleKey: 'Chat.My Accounts', action: 'accounts' },
      { id: 'logout', titleKey: 'Chat.Logout', action: 'logout' },
    ],
  },
];

export const FIRST_SETTINGS_TAB: SettingsTabId = 'appearance';

/** The header shown above a panel: its section's. */
export function sectionHeaderOf(tab: SettingsTabId): string {
  return SETTINGS_SECTIONS.find((section) => section.tabs.some((item) => item.id === tab))?.headerKey ?? '';
}
