// The picker's texts, in both languages: the library's own Arabic has spelling mistakes. They live
// beside the picker and load with it, not with the start-up tables.
const TEXTS = {
  en: {
    search: 'Search',
    search_no_results_1: 'Oh no!',
    search_no_results_2: 'That emoji couldn’t be found',
    pick: 'Pick an emoji…',
    add_custom: 'Add custom emoji',
    categories: {
      activity: 'Activity',
      custom: 'Custom',
      flags: 'Flags',
      foods: 'Food & Drink',
      frequent: 'Frequently used',
      nature: 'Animals & Nature',
      objects: 'Objects',
      people: 'Smileys & People',
      places: 'Travel & Places',
      search: 'Search results',
      symbols: 'Symbols',
    },
    skins: { choose: 'Choose default skin tone', 1: 'Default', 2: 'Light', 3: 'Medium-Light', 4: 'Medium', 5: 'Medium-Dark', 6: 'Dark' },
  },
  ar: {
    search: 'بحث',
    search_no_results_1: 'لا نتائج',
    search_no_results_2: 'لم نجد هذا الرمز التعبيري',
    pick: 'اختر رمزًا تعبيريًا…',
    add_custom: 'أضف رمزًا تعبيريًا مخصّصًا',
    categories: {
      activity: 'الأنشطة',
      custom: 'مخصّصة',
      flags: 'الأعلام',
      foods: 'الطعام والشراب',
      frequent: 'المستخدمة مؤخرًا',
      nature: 'الحيوانات والطبيعة',
      objects: 'الأشياء',
      people: 'الوجوه والأشخاص',
      places: 'السفر والأماكن',
      search: 'نتائج البحث',
      symbols: 'الرموز',
    },
    skins: { choose: 'اختر لون البشرة الافتراضي', 1: 'افتراضي', 2: 'فاتح', 3: 'فاتح متوسط', 4: 'متوسط', 5: 'داكن متوسط', 6: 'داكن' },
  },
};

/** The picker's i18n option for the interface language. */
export function pickerTexts(language: 'ar' | 'en') {
  return { rtl: language === 'ar', ...TEXTS[language] };
}
