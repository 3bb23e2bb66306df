// Looks keys up in the real translation tables, the way the views do.
import { languageTables as startTables } from '../app/texts';
import { workspaceAreas } from '../app/workspaceTexts';
import { errorsAr, errorsEn } from '../foundation/i18n/errorTexts';
import { withAreaTexts } from '../foundation/i18n/textTree';
import { groupTexts } from '../conversations/list/groupTexts';
import { recordTexts } from '../conversations/records/texts';
import { callTexts } from '../calls/texts';
import { actionTexts } from '../conversations/actions/texts';
import { smsTexts } from '../conversations/sms/texts';
import { channelTexts } from '../conversations/channels/texts';
import { threadTexts } from '../conversations/threads/texts';
import { groupDialogTexts } from '../conversations/groups/texts';

/** The tables as the workspace views see them: the start-up tables with the workspace areas' texts. */
export const languageTables = { en: withAreaTexts(startTables.en, workspaceAreas, 'en'), ar: withAreaTexts(startTables.ar, workspaceAreas, 'ar') };

// Areas that load their texts with their code (off the start-up bundle) are looked up here too.
const LAZY_AREAS = [recordTexts, groupTexts, callTexts, actionTexts, smsTexts, channelTexts, threadTexts, groupDialogTexts];

const tables = {
  en: { ...withAreaTexts(languageTables.en, LAZY_AREAS, 'en'), errors: errorsEn },
  ar: { ...withAreaTexts(languageTables.ar, LAZY_AREAS, 'ar'), errors: errorsAr },
};

/** Walks the tree as i18next does: a key may itself hold dots ("Deleting message..."), so at each level the longest joined run of parts that names an entry wins. */
function find(node: unknown, parts: string[]): unknown {
  if (parts.length === 0) return node;
  if (!node || typeof node !== 'object') return undefined;
  for (let take = parts.length; take >= 1; take -= 1) {
    const name = parts.slice(0, take).join('.');
    if (name in (node as object)) {
      const found = find((node as Record<string, unknown>)[name], parts.slice(take));
      if (found !== undefined) return found;
    }
  }
  return undefined;
}

export function translator(language: 'en' | 'ar') {
  return (key: string, options?: Record<string, unknown>): string => {
    // A counted text lives under its plural forms ("…_one", "…_other").
    const node = find(tables[language], key.split('.')) ?? find(tables[language], `${key}_other`.split('.'));
    if (typeof node !== 'string') return key;
    return options ? node.replace(/\{\{(\w+)\}\}/g, (whole, name: string) => (name in options ? String(options[name]) : whole)) : node;
  };
}

export function memoryStorage(initial: Record<string, string> = {}) {
  const map = new Map(Object.entries(initial));
  return {
    map,
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    removeItem: (key: string) => void map.delete(key),
  };
}
