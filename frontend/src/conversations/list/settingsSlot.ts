// The settings dialog the user bar opens. It belongs to the desktop area, so the chat route's
// composition (app/) puts it here; without one the bar shows no settings button.
import { createContext, useContext, type ComponentType } from 'react';

export type SettingsDialogView = ComponentType<{ onClose(): void }>;

export const SettingsDialogSlot = createContext<SettingsDialogView | null>(null);

export const useSettingsDialog = () => useContext(SettingsDialogSlot);
