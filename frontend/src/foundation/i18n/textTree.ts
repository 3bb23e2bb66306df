export interface TextTree {
  [key: string]: string | TextTree;
}

/** One feature area's texts in both languages, sections as in the main tables (e.g. "Chat"). */
export interface AreaTexts {
  en: TextTree;
  ar: TextTree;
}
