// The short time beside a row: the clock today, the weekday within the last week, else the date.

const locale = (language: string) => (language === 'ar' ? 'ar-u-nu-latn' : 'en');

const startOfDay = (date: Date) => new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();

export function rowTime(iso: string | null | undefined, language: string, now: Date = new Date()): string {
  if (!iso) return '';
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return '';
  const days = Math.round((startOfDay(now) - startOfDay(date)) / 86_400_000);
  if (days <= 0) return new Intl.DateTimeFormat(locale(language), { hour: 'numeric', minute: '2-digit' }).format(date);
  if (days < 7) return new Intl.DateTimeFormat(locale(language), { weekday: 'short' }).format(date);
  return new Intl.DateTimeFormat(locale(language), { day: 'numeric', month: 'numeric', year: '2-digit' }).format(date);
}
