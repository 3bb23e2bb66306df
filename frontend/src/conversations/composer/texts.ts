import type { AreaTexts } from '../../foundation/i18n/textTree';

export const composerTexts: AreaTexts = {
  en: {},
  ar: {},
};
