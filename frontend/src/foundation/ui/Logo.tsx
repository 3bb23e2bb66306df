export function LogoMark({ className = 'size-9' }: { className?: string }) {
  return (
    <svg className={className} viewBox="0 0 64 64" aria-hidden>
      <rect width="64" height="64" rx="16" fill="#4f46e5" />
      <path d="M20 16h7v13l12-13h9L34.5 30 49 48h-9L29 33.5 27 35.6V48h-7z" fill="#fff" />
    </svg>
  );
}

export function Logo({ label }: { label: string }) {
  return (
    <span className="inline-flex items-center gap-2.5">
      <LogoMark />
      <span className="text-lg font-bold tracking-tight text-ink">{label}</span>
    </span>
  );
}
