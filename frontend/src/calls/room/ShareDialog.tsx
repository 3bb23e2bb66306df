import * as Dialog from '@radix-ui/react-dialog';
import { Check, Copy, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { create } from 'zustand';
import { fieldErrorMappingWith } from '../../foundation/errors/fieldErrorMapping';
import { toast } from '../../foundation/shell/toast';
import { Button } from '../../foundation/ui/Button';
import { callApi } from '../queries';
import { expiryState, invitationText, invitationTitle } from '../rules';

interface ShareLink {
  shareUrl: string;
  expiresAt: string | null;
}

/** The last link made in this client, per session; never stored. */
export const useShareLinks = create<{ links: Record<string, ShareLink>; put(id: string, link: ShareLink): void; drop(id: string): void }>((set) => ({
  links: {},
  put: (id, link) => set((s) => ({ links: { ...s.links, [id]: link } })),
  drop: (id) =>
    set((s) => {
      const links = { ...s.links };
      delete links[id];
      return { links };
    }),
}));

function useNow(active: boolean) {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [active]);
  return now;
}

export function ShareDialog({ sessionId, title, onClose }: { sessionId: string; title: string | null | undefined; onClose(): void }) {
  const { t, i18n } = useTranslation();
  const link = useShareLinks((s) => s.links[sessionId]);
  const [pending, setPending] = useState<'generate' | 'revoke' | null>(null);
  const [copied, setCopied] = useState(false);
  const now = useNow(!!link);
  const expiry = expiryState(link?.expiresAt, now);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 1800);
    return () => clearTimeout(timer);
  }, [copied]);

  const generate = async () => {
    const again = !!link;
    setPending('generate');
    try {
      const answer = await toast.promise(callApi.shareLink(sessionId), {
        loading: again ? t('Calls.generatingNewLink') : t('Calls.generatingLink'),
        success: again ? t('Calls.newLinkGenerated') : t('Calls.linkGenerated'),
        error: (error) => fieldErrorMappingWith(t, error),
      });
      useShareLinks.getState().put(sessionId, { shareUrl: answer.shareUrl, expiresAt: answer.expiresAt ?? null });
    } catch {
      // Shown by the notice.
    } finally {
      setPending(null);
    }
  };

  const revoke = async () => {
    setPending('revoke');
    try {
      await toast.promise(callApi.revokeLinks(sessionId), {
        loading: t('Calls.revokingLinks'),
        success: t('Calls.linksRevoked'),
        error: (error) => fieldErrorMappingWith(t, error),
      });
      useShareLinks.getState().drop(sessionId);
    } catch {
      // Shown by the notice.
    } finally {
      setPending(null);
    }
  };

  const copy = async () => {
    if (!link) return;
    const name = invitationTitle(title, t('Calls.meeting'));
    await navigator.clipboard.writeText(invitationText(t('Calls.invitation', { title: name }), t('Calls.joinVia'), link.shareUrl));
    setCopied(true);
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid="call-share"
          className="fixed start-1/2 top-1/2 z-[60] w-[480px] max-w-[92vw] -translate-y-1/2 rounded-2xl bg-white p-6 shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <div className="flex items-center">
            <Dialog.Title className="flex-1 text-lg font-bold">{t('Calls.shareMeetingLink')}</Dialog.Title>
            <Dialog.Close aria-label={t('Calls.close')} className="inline-flex size-8 items-center justify-center rounded-lg hover:bg-surface-2 dark:hover:bg-white/10">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          <Dialog.Description className="mt-2 text-sm leading-6 text-ink-2 dark:text-white/70">
            {link ? t('Calls.shareReady') : t('Calls.shareIntro')}
          </Dialog.Description>
          {link ? (
            <>
              <div className="mt-4 flex gap-2">
                <input
                  readOnly
                  dir="ltr"
                  value={link.shareUrl}
                  aria-label={t('Calls.meetingLink')}
                  data-testid="call-share-url"
                  onFocus={(event) => event.target.select()}
                  className="h-11 min-w-0 flex-1 rounded-xl border border-line bg-surface-2 px-3 text-sm dark:border-white/15 dark:bg-[#1b1b1f]"
                />
                <Button variant="secondary" onClick={() => void copy()} aria-label={copied ? t('Calls.copied') : t('Calls.copyLink')} data-testid="call-share-copy">
                  {copied ? <Check className="size-4 text-emerald-600" aria-hidden /> : <Copy className="size-4" aria-hidden />}
                </Button>
              </div>
              <p className="mt-2 text-xs text-ink-2 dark:text-white/60" data-testid="call-share-expiry" aria-live="off">
                {expiry.kind === 'none' ? t('Calls.noExpiry') : expiry.kind === 'expired' ? t('Calls.linkExpired') : t('Calls.expiresIn', { value: expiry.text })}
              </p>
              <div className="mt-5 flex justify-end gap-3">
                <Button variant="secondary" loading={pending === 'revoke'} disabled={pending !== null} onClick={() => void revoke()} data-testid="call-share-revoke">
                  {pending === 'revoke' ? t('Calls.revoking') : t('Calls.revokeAll')}
                </Button>
                <Button loading={pending === 'generate'} disabled={pending !== null} onClick={() => void generate()} data-testid="call-share-generate">
                  {pending === 'generate' ? t('Calls.regenerating') : t('Calls.regenerate')}
                </Button>
              </div>
            </>
          ) : (
            <div className="mt-5 flex justify-end">
              <Button loading={pending === 'generate'} disabled={pending !== null} onClick={() => void generate()} data-testid="call-share-generate">
                {pending === 'generate' ? t('Calls.generating') : t('Calls.generateLink')}
              </Button>
            </div>
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
