import type { ReactNode } from 'react';

export function AuthCard({ title, subtitle, children }: { title: string; subtitle?: ReactNode; children: ReactNode }) {
  return (
    <div className="flex flex-1 items-center justify-center px-6 pb-12 pt-4 sm:px-10">
      <section className="w-full max-w-[440px] rounded-2xl border border-line/70 bg-white p-8 shadow-[0_8px_30px_rgba(20,20,43,0.06)] sm:p-10">
        <h1 className="text-2xl font-bold text-ink">{title}</h1>
        {subtitle && <div className="mt-2 text-[15px] leading-relaxed text-ink-2">{subtitle}</div>}
        <div className="mt-7">{children}</div>
      </section>
    </div>
  );
}
