import type { AreaTexts } from '../../foundation/i18n/textTree';

export const paneTexts: AreaTexts = {
  en: {},
  ar: {},
};
