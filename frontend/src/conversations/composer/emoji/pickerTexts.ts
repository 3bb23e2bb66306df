// The picker's texts from our own tables: the library's Arabic has spelling mistakes, and every
// text the member reads goes through the translation tables.
type Translate = (key: string) => string;

const CATEGORIES = ['activity', 'custom', 'flags', 'foods', 'frequent', 'nature', 'objects', 'people', 'places', 'symbols'] as const;

export function pickerTexts(t: Translate, language: 'ar' | 'en') {
  const text = (key: string) => t(`Chat.composer.emojiPicker.${key}`);
  return {
    rtl: language === 'ar',
    search: text('search'),
    search_no_results_1: text('searchNoResults1'),
    search_no_results_2: text('searchNoResults2'),
    pick: text('pick'),
    add_custom: text('addCustom'),
    categories: { ...Object.fromEntries(CATEGORIES.map((name) => [name, text(name)])), search: text('searchResults') },
    skins: { choose: text('chooseSkin'), ...Object.fromEntries([1, 2, 3, 4, 5, 6].map((tone) => [String(tone), text(`skin${tone}`)])) },
  };
}
