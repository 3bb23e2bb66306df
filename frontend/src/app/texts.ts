// Feature areas keep their texts next to their views. The views before a workspace (sign-in, the
// account chooser) need only the base tables and the root's own areas; the workspace areas' texts
// join the tables when the workspace frame loads (workspaceTexts.ts), off the sign-in path.
import { notificationTexts } from '../notifications/texts';
import { ar } from '../foundation/i18n/ar';
import { en } from '../foundation/i18n/en';
import { withAreaTexts, type AreaTexts, type LanguageTables } from '../foundation/i18n/textTree';

const startAreas: readonly AreaTexts[] = [notificationTexts];

export const languageTables = { en: withAreaTexts(en, startAreas, 'en'), ar: withAreaTexts(ar, startAreas, 'ar') } satisfies LanguageTables;
