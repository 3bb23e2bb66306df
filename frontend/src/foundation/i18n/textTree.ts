export interface TextTree {
  [key: string]: string | TextTree;
}

/** One feature area's texts in both languages, sections as in the main tables (e.g. "Chat"). */
export interface AreaTexts {
  en: TextTree;
  ar: TextTree;
}

/** The complete table of each language, as the language set-up takes them. */
export interface LanguageTables {
  en: TextTree;
  ar: TextTree;
}

function merge(into: TextTree, from: TextTree): TextTree {
  const out: TextTree = { ...into };
  for (const [key, value] of Object.entries(from)) {
    const current = out[key];
    out[key] = typeof value === 'object' && current && typeof current === 'object' ? merge(current, value) : value;
  }
  return out;
}

/** The base table of a language with the feature areas' texts merged on top. */
export function withAreaTexts<T extends object>(base: T, areas: readonly AreaTexts[], language: 'en' | 'ar'): T & TextTree {
  return areas.reduce<TextTree>((table, area) => merge(table, area[language]), base as unknown as TextTree) as T & TextTree;
}
