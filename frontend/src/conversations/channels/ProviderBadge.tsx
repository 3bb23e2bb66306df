// The small brand mark on an avatar or beside a channel's name.
import { Mail, MessageCircle, Send } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { kindLabelKey, providerOf } from './rules';

export function ProviderBadge({ kind, className = '' }: { kind: string | undefined; className?: string }) {
  const { t } = useTranslation();
  const brand = providerOf(kind);
  if (!brand) return null;
  const Icon = brand.provider === 'telegram' ? Send : brand.provider === 'email' ? Mail : MessageCircle;
  return (
    <span
      role="img"
      aria-label={t(kindLabelKey(kind))}
      data-testid="provider-badge"
      data-provider={brand.provider}
      style={{ backgroundColor: brand.color }}
      className={`inline-flex size-[18px] items-center justify-center rounded-full text-white ring-2 ring-white dark:ring-[#1f1f24] ${className}`}
    >
      <Icon className="size-2.5" strokeWidth={2.5} aria-hidden />
    </span>
  );
}
