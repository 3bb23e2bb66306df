import type { AreaTexts } from '../../foundation/i18n/textTree';

export const settingsTexts: AreaTexts = {
  en: {},
  ar: {},
};
