export type Language = 'ar' | 'en';

const HIJRI_MONTHS: Record<Language, string[]> = {
  ar: ['محرم', 'صفر', 'ربيع الأول', 'ربيع الثاني', 'جمادى الأولى', 'جمادى الآخرة', 'رجب', 'شعبان', 'رمضان', 'شوال', 'ذو القعدة', 'ذو الحجة'],
  en: ["Muharram", "Safar", "Rabi' al-Awwal", "Rabi' al-Thani", "Jumada al-Awwal", "Jumada al-Thani", "Rajab", "Sha'ban", "Ramadan", "Shawwal", "Dhu al-Qi'dah", "Dhu al-Hijjah"],
};

const GREGORIAN_MONTHS: Record<Language, string[]> = {
  ar: ['يناير', 'فبراير', 'مارس', 'أبريل', 'مايو', 'يونيو', 'يوليو', 'أغسطس', 'سبتمبر', 'أكتوبر', 'نوفمبر', 'ديسمبر'],
  en: ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October', 'November', 'December'],
};

const WEEKDAYS: Record<Language, string[]> = {
  ar: ['الأحد', 'الاثنين', 'الثلاثاء', 'الأربعاء', 'الخميس', 'الجمعة', 'السبت'],
  en: ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'],
};

// Made on first use: building it loads the engine's calendar data, which the sign-in view never needs.
let hijriFormat: Intl.DateTimeFormat | undefined;
const hijriFormatter = () =>
  (hijriFormat ??= new Intl.DateTimeFormat('en-u-ca-islamic-umalqura-nu-latn', {
    day: 'numeric',
    month: 'numeric',
    year: 'numeric',
    timeZone: 'UTC',
  }));

/** Day, month and year of a local calendar day in the Umm al-Qura calendar. */
export function hijriParts(date: Date): { day: number; month: number; year: number } {
  // Format the local calendar day at noon UTC so the time zone cannot move it.
  const day = new Date(Date.UTC(date.getFullYear(), date.getMonth(), date.getDate(), 12));
  const parts = hijriFormatter().formatToParts(day);
  const value = (type: string) => Number(parts.find((part) => part.type === type)?.value);
  return { day: value('day'), month: value('month'), year: value('year') };
}

/** "<weekday> <day> <month name> (<month number>) <year>", Hijri or Gregorian. */
export function dayLabel(date: Date, language: string, showHijri: boolean): string {
  const lang: Language = language === 'en' ? 'en' : 'ar';
  const weekday = WEEKDAYS[lang][date.getDay()];
  if (showHijri) {
    const { day, month, year } = hijriParts(date);
    return `${weekday} ${day} ${HIJRI_MONTHS[lang][month - 1]} (${month}) ${year}`;
  }
  const month = date.getMonth() + 1;
  return `${weekday} ${date.getDate()} ${GREGORIAN_MONTHS[lang][month - 1]} (${month}) ${String(date.getFullYear()).padStart(4, '0')}`;
}
