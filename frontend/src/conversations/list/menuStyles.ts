// One look for every dropdown and context menu of the list.
export const menuContent =
  'z-[60] min-w-[190px] overflow-hidden rounded-xl border border-line bg-white p-1 text-[13px] text-ink shadow-xl data-[state=open]:animate-in dark:border-white/10 dark:bg-[#26262c] dark:text-white/90';
export const menuItem =
  'flex cursor-pointer items-center gap-2 rounded-lg px-2.5 py-2 outline-none select-none data-[disabled]:cursor-not-allowed data-[disabled]:opacity-50 data-[highlighted]:bg-primary-soft data-[highlighted]:text-primary dark:data-[highlighted]:bg-white/10 dark:data-[highlighted]:text-white';
export const menuDanger = 'text-destructive data-[highlighted]:bg-rose-50 data-[highlighted]:text-destructive dark:data-[highlighted]:bg-rose-500/15';
export const menuLabel = 'flex items-center gap-2 px-2.5 pt-1.5 pb-1 text-xs font-semibold text-ink-3 dark:text-white/50';
export const menuSeparator = 'my-1 h-px bg-line dark:bg-white/10';
