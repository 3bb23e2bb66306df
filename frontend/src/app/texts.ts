// Feature areas keep their texts next to their views; here they join the base language tables.
import { composerTexts } from '../conversations/composer/texts';
import { listTexts } from '../conversations/list/texts';
import { modelTexts } from '../conversations/model/texts';
import { paneTexts } from '../conversations/pane/texts';
import { renderTexts } from '../conversations/render/texts';
import { smsRailTexts } from '../conversations/sms/railTexts';
import { channelsRailTexts } from '../conversations/channels/railTexts';
import { settingsTexts } from '../desktop/settings/texts';
import { updateTexts } from '../desktop/update/texts';
import { profileTexts } from '../profile/texts';
import { notificationTexts } from '../notifications/texts';
import { ar } from '../foundation/i18n/ar';
import { en } from '../foundation/i18n/en';
import { withAreaTexts, type AreaTexts, type LanguageTables } from '../foundation/i18n/textTree';

const areas: readonly AreaTexts[] = [smsRailTexts, channelsRailTexts, modelTexts, renderTexts, composerTexts, listTexts, paneTexts, settingsTexts, updateTexts, profileTexts, notificationTexts];

export const languageTables = { en: withAreaTexts(en, areas, 'en'), ar: withAreaTexts(ar, areas, 'ar') } satisfies LanguageTables;
