// The settings dialog the user bar opens and the update panel it owns. Both belong to the desktop
// area, so the chat route's composition (app/) puts them here; without a dialog the bar shows no
// settings button, without a panel no update is ever offered.
import { createContext, useContext, type ComponentType, type ReactNode } from 'react';

/** `update` is the panel's handle, passed through untouched from the panel to the dialog. */
export type SettingsDialogView = ComponentType<{ onClose(): void; update?: unknown }>;

export const SettingsDialogSlot = createContext<SettingsDialogView | null>(null);

export const useSettingsDialog = () => useContext(SettingsDialogSlot);

/** Lives as long as the bar: tells it whether an update waits and hands over the panel's handle. */
export type UpdatePanelView = ComponentType<{ children(state: { updateAvailable: boolean; update: unknown }): ReactNode }>;

export const UpdatePanelSlot = createContext<UpdatePanelView | null>(null);

export const useUpdatePanelArea = () => useContext(UpdatePanelSlot);
