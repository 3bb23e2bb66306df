/** A request's date in the member's calendar ("-" when it has none). */
export function leaveDateText(value: string | null | undefined, language: string, showHijri: boolean): string {
  if (!value) return '-';
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return '-';
  return new Intl.DateTimeFormat(language === 'en' ? 'en-GB' : 'ar', {
    calendar: showHijri ? 'islamic-umalqura' : 'gregory',
    numberingSystem: 'latn',
    day: 'numeric',
    month: 'short',
    year: 'numeric',
  }).format(date);
}
