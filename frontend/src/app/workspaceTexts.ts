// The texts of the workspace areas: added to the language tables by the workspace frame and the
// root listener sets, whichever loads first.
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
import { i18n } from '../foundation/i18n/i18n';
import type { AreaTexts } from '../foundation/i18n/textTree';

export const workspaceAreas: readonly AreaTexts[] = [smsRailTexts, channelsRailTexts, modelTexts, renderTexts, composerTexts, listTexts, paneTexts, settingsTexts, updateTexts, profileTexts];

let registered = false;

/** Merges the areas into both tables (an area's text wins over a base text of the same key). */
export function registerWorkspaceTexts(): void {
  if (registered) return;
  registered = true;
  const add = () => {
    for (const area of workspaceAreas) {
      for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', area[language], true, true);
    }
  };
  // The tables take additions once the language set-up has created them (the root does that first).
  if (i18n.store) add();
  else i18n.on('initialized', add);
}
