// Feature areas keep their texts next to their views; this merges them into the language tables.
import { composerTexts } from '../conversations/composer/texts';
import { listTexts } from '../conversations/list/texts';
import { modelTexts } from '../conversations/model/texts';
import { paneTexts } from '../conversations/pane/texts';
import { renderTexts } from '../conversations/render/texts';
import { settingsTexts } from '../desktop/settings/texts';
import type { AreaTexts, TextTree } from '../foundation/i18n/textTree';

const areas: AreaTexts[] = [modelTexts, renderTexts, composerTexts, listTexts, paneTexts, settingsTexts];

function merge(into: TextTree, from: TextTree): TextTree {
  const out: TextTree = { ...into };
  for (const [key, value] of Object.entries(from)) {
    const current = out[key];
    out[key] = typeof value === 'object' && current && typeof current === 'object' ? merge(current, value) : value;
  }
  return out;
}

export function withAreaTexts<T extends object>(base: T, language: 'en' | 'ar'): T & TextTree {
  return areas.reduce<TextTree>((table, area) => merge(table, area[language]), base as unknown as TextTree) as T & TextTree;
}
