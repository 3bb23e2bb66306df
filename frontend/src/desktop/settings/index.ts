export { SettingsDialog } from './SettingsDialog';
export { SETTINGS_SECTIONS, FIRST_SETTINGS_TAB } from './settingsTabs';
