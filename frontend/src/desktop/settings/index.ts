export { UserBar, displayNameOf } from '../../conversations/list/UserBar';
export { SettingsDialog } from './SettingsDialog';
export { SETTINGS_SECTIONS, FIRST_SETTINGS_TAB } from './settingsTabs';
