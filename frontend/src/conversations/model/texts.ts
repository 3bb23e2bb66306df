import type { AreaTexts } from '../../foundation/i18n/textTree';

export const modelTexts: AreaTexts = {
  en: {},
  ar: {},
};
