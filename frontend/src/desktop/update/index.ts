// The update panel: the user bar owns it, the banner and the App Version tab show it.
export { useUpdatePanel, type UpdatePanelHandle } from './useUpdatePanel';
export { UpdatePanelArea } from './UpdatePanelArea';
export { UpdateBanner } from './UpdateBanner';
export { AppVersionTab } from './AppVersionTab';
export { formatFileSize } from './formatFileSize';
export { updateTexts } from './texts';
