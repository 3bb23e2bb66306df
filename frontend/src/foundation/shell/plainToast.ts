// The toaster's library is a chunk of its own. When it cannot be fetched (the network is gone,
// which is when the network warning matters most), a toast is still shown: a plain element in
// the toaster's place and colours, announced the same way, gone after its time.
export type PlainToastKind = 'success' | 'error' | 'warning' | 'info';

const BACKGROUND: Record<PlainToastKind, string> = {
  success: 'bg-[#2fc998]',
  error: 'bg-[#FE6F87]',
  warning: 'bg-amber-500',
  info: 'bg-primary',
};

export const PLAIN_TOAST_MS = 4000;

export function showPlainToast(kind: PlainToastKind, text: string, duration = PLAIN_TOAST_MS): HTMLElement | undefined {
  if (typeof document === 'undefined' || !document.body) return undefined;
  const rightToLeft = document.documentElement.dir === 'rtl';
  const box = document.createElement('div');
  box.setAttribute('role', kind === 'error' ? 'alert' : 'status');
  box.setAttribute('data-plain-toast', kind);
  box.dir = rightToLeft ? 'rtl' : 'ltr';
  box.className = `fixed top-6 ${rightToLeft ? 'left-6' : 'right-6'} z-[1000] max-w-[356px] rounded-lg px-4 py-3 text-[13px] font-medium text-white shadow-lg ${BACKGROUND[kind]}`;
  box.textContent = text;
  document.body.appendChild(box);
  setTimeout(() => box.remove(), duration);
  return box;
}
