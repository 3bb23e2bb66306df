// Looks keys up in the real translation tables, the way the views do.
import { languageTables } from '../app/texts';

export { languageTables };
import { errorsAr, errorsEn } from '../foundation/i18n/errorTexts';

import { withAreaTexts } from '../foundation/i18n/textTree';
import { groupTexts } from '../conversations/list/groupTexts';
import { recordTexts } from '../conversations/records/texts';
import { callTexts } from '../calls/texts';

// Dialogs that load their texts with their code (off the start-up bundle) are looked up here too.
const LAZY_AREAS = [recordTexts, groupTexts, callTexts];

const tables = {
  en: { ...withAreaTexts(languageTables.en, LAZY_AREAS, 'en'), errors: errorsEn },
  ar: { ...withAreaTexts(languageTables.ar, LAZY_AREAS, 'ar'), errors: errorsAr },
};

export function translator(language: 'en' | 'ar') {
  return (key: string, options?: Record<string, unknown>): string => {
    let node: unknown = tables[language];
    for (const part of key.split('.')) {
      if (node && typeof node === 'object' && part in (node as object)) node = (node as Record<string, unknown>)[part];
      else return key;
    }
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
