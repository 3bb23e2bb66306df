import type { AreaTexts } from '../../foundation/i18n/textTree';

export const listTexts: AreaTexts = {
  en: {},
  ar: {},
};
