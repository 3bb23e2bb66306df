// The group's participants, online first, with search; the owner adds and removes members.
import * as Popover from '@radix-ui/react-popover';
import { UserPlus, X } from 'lucide-react';
import { useMemo, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { api } from '../../foundation/api';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { useModalStack } from '../../foundation/shell/modalStack';
import { nameColor } from '../../foundation/ui/nameColor';
import { useSession } from '../../session/session';
import { memberCardId } from '../records';
import { useActiveConversation } from '../model/activeConversation';
import { useChangeParticipants, useSmsParticipants, type SmsParticipant } from './queries';
import type { SmsGroup } from './rules';

interface TeamMember {
  id: string;
  name?: string;
  chat_id?: string | null;
}

/** The one-to-one conversation with a member, in the chats section. */
function openChat(chatId: string) {
  const active = useActiveConversation.getState();
  active.setSection('chat');
  active.select('chat', chatId);
}

function Person({ person, canRemove, busy, onRemove, chatId }: { person: SmsParticipant; canRemove: boolean; busy: boolean; onRemove(): void; chatId: string | null | undefined }) {
  const { t } = useTranslation();
  const open = useModalStack((state) => state.open);
  const name = person.name ?? '';
  return (
    <li className="flex items-center gap-2 rounded-lg px-2 py-1.5 text-sm" data-testid="sms-participant">
      <button type="button" onClick={() => open(memberCardId(person.id))} className="relative shrink-0 rounded-full outline-none focus-visible:ring-2 focus-visible:ring-primary" aria-label={name}>
        <span aria-hidden className="flex size-8 items-center justify-center rounded-full text-xs font-bold text-white" style={{ background: nameColor(name) }}>
          {name.trim().charAt(0)}
        </span>
        <span aria-hidden className={`absolute -end-0.5 -bottom-0.5 size-2.5 rounded-full ring-2 ring-white dark:ring-[#1f1f24] ${person.online ? 'bg-emerald-500' : 'bg-ink-3/40'}`} />
      </button>
      {chatId ? (
        <button type="button" onClick={() => openChat(chatId)} className="min-w-0 flex-1 truncate text-start hover:underline" data-testid="sms-participant-name">
          {name}
        </button>
      ) : (
        <span className="min-w-0 flex-1 truncate">{name}</span>
      )}
      {canRemove && (
        <button type="button" disabled={busy} onClick={onRemove} className="rounded-md px-2 py-0.5 text-xs font-semibold text-destructive hover:bg-destructive/10 disabled:opacity-50" data-testid="sms-participant-remove">
          {t('SMS.Remove')}
        </button>
      )}
    </li>
  );
}

export function SmsParticipants({ group, onClose }: { group: SmsGroup; onClose(): void }) {
  const { t } = useTranslation();
  const { session } = useSession();
  const owner = !!(session as { is_owner?: boolean } | undefined)?.is_owner;
  const people = useSmsParticipants(group.category, true);
  const change = useChangeParticipants(group.category);
  const team = useQuery({ queryKey: [QueryKeys.team.dropdown], queryFn: () => api.getData<TeamMember[]>('/team/lookup') });
  const [search, setSearch] = useState('');
  const list = people.data ?? [];
  const shown = useMemo(() => list.filter((person) => (person.name ?? '').toLowerCase().includes(search.trim().toLowerCase())), [list, search]);
  const online = shown.filter((person) => person.online);
  const offline = shown.filter((person) => !person.online);
  const ids = list.map((person) => String(person.id));
  const candidates = (team.data ?? []).filter((member) => !ids.includes(String(member.id)));
  const busy = people.isFetching || change.isPending;
  const meId = String((session as { member_id?: unknown } | undefined)?.member_id ?? '');
  const removable = (person: SmsParticipant) => owner && String(person.id) !== meId;

  const section = (title: string, items: SmsParticipant[]) =>
    items.length > 0 && (
      <section>
        <h4 className="px-2 pt-3 pb-1 text-[11px] font-bold tracking-wide text-ink-3 uppercase">{title}</h4>
        <ul>
          {items.map((person) => (
            <Person key={person.id} person={person} chatId={String(person.id) === meId ? null : team.data?.find((member) => String(member.id) === String(person.id))?.chat_id} canRemove={removable(person)} busy={busy} onRemove={() => change.mutate(ids.filter((id) => id !== String(person.id)))} />
          ))}
        </ul>
      </section>
    );

  return (
    <aside className="flex h-full w-[262px] shrink-0 animate-[sms-slide_0.3s_ease-out] flex-col border-s border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]" data-testid="sms-participants">
      <style>{'@keyframes sms-slide{from{transform:translateX(var(--sms-slide,100%));opacity:.4}to{transform:none;opacity:1}}[dir=rtl] [data-testid=sms-participants]{--sms-slide:-100%}'}</style>
      <header className="flex h-14 shrink-0 items-center justify-between border-b border-line ps-4 pe-2 dark:border-white/10">
        <h3 className="text-sm font-bold">{t('SMS.Participants List')}</h3>
        <button type="button" onClick={onClose} aria-label={t('SMS.Cancel')} className="rounded-lg p-1.5 text-ink-3 hover:bg-surface-2 dark:hover:bg-white/10">
          <X className="size-4" />
        </button>
      </header>
      <div className="flex gap-2 p-3">
        <input value={search} onChange={(event) => setSearch(event.target.value)} placeholder={t('SMS.Search members')} aria-label={t('SMS.Search members')} className="min-w-0 flex-1 rounded-lg border border-line px-3 py-1.5 text-sm outline-none focus:ring-2 focus:ring-primary dark:border-white/15 dark:bg-transparent" />
        {owner && (
          <Popover.Root>
            <Popover.Trigger disabled={busy} aria-label={t('SMS.Select a User')} title={t('SMS.Select a User')} className="rounded-lg bg-primary/10 p-2 text-primary disabled:opacity-50" data-testid="sms-participant-add">
              <UserPlus className="size-4" />
            </Popover.Trigger>
            <Popover.Portal>
              <Popover.Content align="end" sideOffset={6} className="z-50 max-h-72 w-60 overflow-y-auto rounded-xl border border-line bg-white p-1 shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white">
                <p className="px-2 py-1 text-xs font-semibold text-ink-3">{t('SMS.Select a User')}</p>
                {candidates.length === 0 && <p className="px-2 py-2 text-xs text-ink-3">{t('SMS.No data')}</p>}
                {candidates.map((member) => (
                  <Popover.Close key={member.id} asChild>
                    <button type="button" onClick={() => change.mutate([...ids, String(member.id)])} className="block w-full truncate rounded-lg px-2 py-1.5 text-start text-sm hover:bg-surface-2 dark:hover:bg-white/10" data-testid="sms-participant-candidate">
                      {member.name}
                    </button>
                  </Popover.Close>
                ))}
              </Popover.Content>
            </Popover.Portal>
          </Popover.Root>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto px-1 pb-3">
        {section(t('SMS.online', { number: online.length }), online)}
        {section(t('SMS.offline', { number: offline.length }), offline)}
        {!people.isPending && online.length === 0 && offline.length === 0 && <p className="p-4 text-center text-sm text-ink-3">{t('SMS.No search results')}</p>}
      </div>
    </aside>
  );
}
