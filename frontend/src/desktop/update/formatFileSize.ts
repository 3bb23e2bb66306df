const UNITS = ['Bytes', 'KB', 'MB', 'GB'];

/** Bytes as "1.5 KB": one decimal at most, no trailing ".0"; nothing or zero reads "Unknown". */
export function formatFileSize(bytes: number | undefined | null): string {
  if (!bytes) return 'Unknown';
  const i = Math.min(Math.floor(Math.log(bytes) / Math.log(1024)), UNITS.length - 1);
  const value = Math.round((bytes / 1024 ** i) * 10) / 10;
  return `${value} ${UNITS[Math.max(i, 0)]}`;
}
