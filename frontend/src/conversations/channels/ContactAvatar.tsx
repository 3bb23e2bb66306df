// A contact's picture, else their initial on their name colour, with the provider's badge.
import { avatarInitial, nameColor } from '../../foundation/ui/nameColor';
import { ProviderBadge } from './ProviderBadge';

export function ContactAvatar({ name, url, kind, size = 40 }: { name: string; url?: string | null; kind?: string; size?: number }) {
  return (
    <span className="relative inline-flex shrink-0" style={{ width: size, height: size }}>
      {url ? (
        <img src={url} alt="" className="size-full rounded-full object-cover" />
      ) : (
        <span aria-hidden className="flex size-full items-center justify-center rounded-full font-bold text-white" style={{ backgroundColor: nameColor(name), fontSize: size * 0.4 }}>
          {avatarInitial(name.replace(/^#/, '')) || '#'}
        </span>
      )}
      <ProviderBadge kind={kind} className="absolute -end-0.5 -bottom-0.5" />
    </span>
  );
}
