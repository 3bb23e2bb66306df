import type { AreaTexts } from '../../foundation/i18n/textTree';

export const renderTexts: AreaTexts = {
  en: {},
  ar: {},
};
