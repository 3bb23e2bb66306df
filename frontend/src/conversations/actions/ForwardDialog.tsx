// "Forward to": the member's recent conversations and threads, searchable, several at once.
// Loaded when first opened.
import * as Dialog from '@radix-ui/react-dialog';
import { Briefcase, Check, GitBranch, Hash, Search, User, X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useSearchParams } from 'react-router';
import { nameColor } from '../../foundation/ui/nameColor';
import { toast } from '../../foundation/shell/toast';
import { useRecentChatsQuery } from '../model/recentChats';
import { idText, type ChatMessage, type RecentChat } from '../model/types';
import { forwardMessage, isThreadTarget } from './forward';

export const FORWARD_SEARCH_PARAM = 'recentChats_search';
const SEARCH_QUIET_MS = 500;

const keyOf = (target: RecentChat) => `${isThreadTarget(target) ? 'thread' : 'chat'}:${idText(target.id)}`;

function TargetAvatar({ target }: { target: RecentChat }) {
  const name = String(target.name ?? '');
  if (target.type === 'private')
    return (
      <span className="grid size-9 shrink-0 place-items-center rounded-full text-white" style={{ background: nameColor(name) }} aria-hidden>
        <User className="size-4" />
      </span>
    );
  const Icon = isThreadTarget(target) ? GitBranch : target.type === 'case' ? Briefcase : Hash;
  return (
    <span className="grid size-9 shrink-0 place-items-center rounded-full bg-primary-soft text-primary dark:bg-white/10 dark:text-indigo-200" aria-hidden>
      <Icon className="size-4" />
    </span>
  );
}

export default function ForwardDialog({ message, onClose }: { message: ChatMessage; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const [params, setParams] = useSearchParams();
  const search = params.get(FORWARD_SEARCH_PARAM) ?? '';
  const [typed, setTyped] = useState(search);
  const [selected, setSelected] = useState<RecentChat[]>([]);
  const query = useRecentChatsQuery(search ? { search } : {});
  const targets = query.data ?? [];

  const setSearch = (value: string) =>
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        if (value) next.set(FORWARD_SEARCH_PARAM, value);
        else next.delete(FORWARD_SEARCH_PARAM);
        return next;
      },
      { replace: true },
    );

  // The address follows the field after a short quiet spell; the list refetches from it.
  useEffect(() => {
    if (typed === search) return;
    const timer = setTimeout(() => setSearch(typed), SEARCH_QUIET_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only the typed text starts the wait
  }, [typed]);

  const close = () => {
    if (params.has(FORWARD_SEARCH_PARAM)) setSearch('');
    onClose();
  };

  const chosen = useMemo(() => new Set(selected.map(keyOf)), [selected]);
  const toggle = (target: RecentChat) =>
    setSelected((current) => (chosen.has(keyOf(target)) ? current.filter((item) => keyOf(item) !== keyOf(target)) : [...current, target]));

  const send = () => {
    if (selected.length === 0) return;
    const sent = forwardMessage(message.id, selected);
    if (sent === 0) toast.error(t('Chat.actions.notConnected'));
    else toast.success(t('Chat.actions.forwarded', { count: sent }));
    close();
  };

  return (
    <Dialog.Root open onOpenChange={(open) => !open && close()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content
          dir={i18n.dir()}
          className="fixed start-1/2 top-1/2 z-50 flex max-h-[min(640px,90vh)] w-[min(94vw,440px)] -translate-y-1/2 flex-col rounded-2xl bg-white shadow-xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#26262c] dark:text-[#ececf3]"
          data-testid="forward-dialog"
        >
          <div className="flex items-start gap-3 px-5 pt-5">
            <div className="min-w-0 flex-1">
              <Dialog.Title className="text-lg font-bold">{t('Chat.Forward to')}</Dialog.Title>
              <Dialog.Description className="mt-1 text-sm text-ink-2 dark:text-[#b5b5c3]">{t('Chat.Select where you want to share this message')}</Dialog.Description>
            </div>
            <Dialog.Close className="grid size-8 place-items-center rounded-lg text-ink-3 hover:bg-surface-2 dark:hover:bg-white/5" aria-label={t('Chat.actions.close')}>
              <X className="size-4" />
            </Dialog.Close>
          </div>
          <div className="px-5 pt-4">
            <label className="flex h-10 items-center gap-2 rounded-xl border border-line bg-surface-2 px-3 focus-within:border-primary/60 focus-within:ring-4 focus-within:ring-primary/10 dark:border-white/10 dark:bg-white/5">
              <Search className="size-4 shrink-0 text-ink-3" aria-hidden />
              <input
                value={typed}
                onChange={(event) => setTyped(event.target.value)}
                placeholder={t('Chat.search')}
                aria-label={t('Chat.search')}
                className="min-w-0 flex-1 bg-transparent text-sm outline-none placeholder:text-ink-3"
                data-testid="forward-search"
              />
              {typed ? (
                <button
                  type="button"
                  className="grid size-6 place-items-center rounded-md text-ink-3 hover:bg-line/50"
                  aria-label={t('Chat.actions.clearSearch')}
                  onClick={() => {
                    setTyped('');
                    setSearch('');
                  }}
                >
                  <X className="size-3.5" />
                </button>
              ) : null}
            </label>
          </div>
          <div className="mt-3 min-h-[200px] flex-1 overflow-y-auto px-3" role="group" aria-label={t('Chat.Forward to')} data-testid="forward-targets">
            {query.isPending ? (
              <div className="space-y-2 px-2 py-1" aria-busy>
                {[0, 1, 2, 3, 4].map((index) => (
                  <div key={index} className="flex items-center gap-3">
                    <span className="size-9 animate-pulse rounded-full bg-line/70 dark:bg-white/10" />
                    <span className="h-3 w-40 animate-pulse rounded bg-line/70 dark:bg-white/10" />
                  </div>
                ))}
              </div>
            ) : query.isError ? (
              <div role="alert" className="flex flex-col items-center gap-2 py-10 text-sm text-ink-3">
                {t('Chat.actions.targetsFailed')}
                <button type="button" className="rounded-md border border-line px-2 py-0.5 text-xs font-semibold text-primary dark:border-white/10" onClick={() => void query.refetch()}>
                  {t('Chat.actions.retry')}
                </button>
              </div>
            ) : targets.length === 0 ? (
              <p className="py-10 text-center text-sm text-ink-3">{t('Chat.actions.noTargets')}</p>
            ) : (
              targets.map((target) => {
                const on = chosen.has(keyOf(target));
                const parent = isThreadTarget(target) && typeof target.chat_name === 'string' && target.chat_name ? target.chat_name : '';
                return (
                  <button
                    key={keyOf(target)}
                    type="button"
                    role="checkbox"
                    aria-checked={on}
                    onClick={() => toggle(target)}
                    className={`flex w-full items-center gap-3 rounded-xl px-2 py-2 text-start transition-colors hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/5 ${on ? 'bg-primary-soft/60 dark:bg-white/[0.07]' : ''}`}
                    data-testid="forward-target"
                    data-target-id={idText(target.id)}
                    data-target-type={target.type ?? ''}
                  >
                    <TargetAvatar target={target} />
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-semibold" dir="auto">
                        {String(target.name || t('Chat.notSet'))}
                      </span>
                      {parent ? (
                        <span className="block truncate text-xs text-ink-3" dir="auto">
                          {t('Chat.actions.thread', { parent })}
                        </span>
                      ) : null}
                    </span>
                    <span
                      aria-hidden
                      className={`grid size-5 shrink-0 place-items-center rounded-md border-2 ${on ? 'border-primary bg-primary text-white' : 'border-ink-3/50 dark:border-white/30'}`}
                    >
                      {on ? <Check className="size-3.5" strokeWidth={3} /> : null}
                    </span>
                  </button>
                );
              })
            )}
          </div>
          <div className="flex justify-end gap-2 border-t border-line px-5 py-4 dark:border-white/10">
            <button
              type="button"
              disabled={selected.length === 0}
              onClick={send}
              className="h-10 rounded-xl bg-primary px-5 text-sm font-semibold text-white hover:bg-primary-hover disabled:cursor-not-allowed disabled:opacity-50"
              data-testid="forward-send"
            >
              {t('Chat.Send forward', { count: selected.length })}
            </button>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
