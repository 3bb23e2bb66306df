import * as ContextMenu from '@radix-ui/react-context-menu';
import { useIsMutating } from '@tanstack/react-query';
import { useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Plus, User, UserMinus, X } from 'lucide-react';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { memberCardId } from '../records/ids';
import { useSession } from '../../session/session';
import { memberColor, useTeamLookupQuery, type Conversation, type ConversationChatType } from '../model';
import { isGroupManager, isPublicGroup } from '../model/groupRules';
import { nameColor } from '../../foundation/ui/nameColor';
import { prefersReducedMotion } from '../../foundation/ui/motion';
import { menuContent, menuDanger, menuItem } from '../list/menuStyles';
import { openPrivateChat } from '../render/navigation';
import { addMembersModalId, canRemoveParticipant, panelGroups, participantIds, withoutParticipant, type PanelEntry } from '../groups';
import { PARTICIPANTS_MUTATION, useChangeParticipants } from '../groups/participantWrites';


/** The panel slides open beside the timeline, unless the member asked for less motion. */
function slideOpen(element: HTMLElement | null): void {
  if (!element || prefersReducedMotion() || typeof element.animate !== 'function') return;
  element.animate([{ width: '0px', opacity: 0 }, { width: '262px', opacity: 1 }], { duration: 300, easing: 'ease-out' });
}

/**
 * The members of the open conversation beside the timeline (262 px): online first, then the
 * others at half opacity; group managers add and remove members of private groups here.
 */
/** Without a chat type (a thread's panel) nobody is added or removed here. */
export function DetailsPanel({ conversation, chatType, onClose }: { conversation: Conversation; chatType?: ConversationChatType; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const { session, hasChatPermission } = useSession();
  const openModal = useModalStack((state) => state.open);
  const [search, setSearch] = useState('');
  const directory = useTeamLookupQuery();
  const change = useChangeParticipants();
  const pending = useIsMutating({ mutationKey: PARTICIPANTS_MUTATION }) > 0;
  const groups = useMemo(() => panelGroups(conversation, session?.member_id, search, new Intl.Collator(i18n.language)), [conversation, session?.member_id, search, i18n.language]);
  const total = conversation.participants?.length ?? 0;
  const onlineCount = (conversation.online_participants ?? []).filter((entry) => (conversation.participants ?? []).some((item) => String(item.workspace_member?.id) === String(entry.memberId))).length;
  const manager = isGroupManager(chatType ?? '', conversation.created_by?.id, session?.member_id, hasChatPermission);
  const privateGroup = chatType === 'groups' && !isPublicGroup(conversation);
  const canAdd = manager && privateGroup && canOpenModal(addMembersModalId(conversation.id));

  const remove = (entry: PanelEntry) => change.mutate({ id: conversation.id, participantIds: withoutParticipant(participantIds(conversation), entry.id) });
  const row = (entry: PanelEntry) => {
    const member = directory.data?.get(entry.id);
    return (
      <MemberRow
        key={entry.id}
        entry={entry}
        colour={memberColor(member)}
        onOpen={member?.chat_id && !entry.isMe ? () => openPrivateChat(member.chat_id) : canOpenModal(memberCardId(entry.id)) ? () => openModal(memberCardId(entry.id)) : undefined}
        onRemove={!entry.isMe && canRemoveParticipant(manager, privateGroup, entry) ? () => remove(entry) : undefined}
        removing={pending}
      />
    );
  };

  return (
    <aside ref={slideOpen} className="flex w-[262px] shrink-0 flex-col overflow-hidden border-s border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]" data-testid="details-panel" aria-label={t('Chat.pane.members')}>
      <div className="flex h-16 shrink-0 items-center justify-between border-b border-line px-4 dark:border-white/10">
        <div>
          <h2 className="text-sm font-bold">{t('Chat.pane.members')}</h2>
          <p className="text-xs text-ink-3">
            {t('Chat.pane.membersCount', { count: total })} · {t('Chat.pane.onlineCount', { count: onlineCount })}
          </p>
        </div>
        <button
          type="button"
          onClick={onClose}
          className="inline-flex size-8 items-center justify-center rounded-lg text-ink-3 hover:bg-surface-2 hover:text-ink focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/10"
          aria-label={t('Chat.pane.closeDetails')}
        >
          <X className="size-4" />
        </button>
      </div>
      <div className="flex items-center gap-2 px-3 pt-3">
        <input
          type="search"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          placeholder={t('Chat.pane.searchMembers')}
          aria-label={t('Chat.pane.searchMembers')}
          data-testid="details-search"
          className="h-9 min-w-0 flex-1 rounded-lg border border-line bg-white px-3 text-sm placeholder:text-ink-3 focus:border-primary focus:ring-2 focus:ring-primary/15 focus:outline-none dark:border-white/10 dark:bg-white/5"
        />
        {canAdd && (
          <button
            type="button"
            disabled={pending}
            onClick={() => openModal(addMembersModalId(conversation.id))}
            title={t('Chat.pane.addMembers')}
            aria-label={t('Chat.pane.addMembers')}
            data-testid="details-add"
            className="inline-flex size-9 shrink-0 items-center justify-center rounded-lg bg-primary-soft text-primary hover:bg-primary hover:text-white focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-50 dark:bg-primary/25 dark:text-white"
          >
            <Plus className="size-4" />
          </button>
        )}
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-2">
        {groups.online.length === 0 && groups.offline.length === 0 ? (
          <p className="px-2 py-6 text-center text-sm text-ink-3">{t('Chat.pane.noSearchResults')}</p>
        ) : (
          <>
            <Section title={t('Chat.pane.onlineUsers', { number: groups.online.length })} testId="details-online">
              {groups.online.map(row)}
            </Section>
            <Section title={t('Chat.pane.offlineUsers', { number: groups.offline.length })} testId="details-offline">
              {groups.offline.map(row)}
            </Section>
          </>
        )}
      </div>
    </aside>
  );
}

function Section({ title, testId, children }: { title: string; testId: string; children: ReactNode }) {
  return (
    <section className="mb-2" data-testid={testId}>
      <h3 className="px-2 pt-2 pb-1 text-[11px] font-semibold tracking-wide text-ink-3 uppercase">{title}</h3>
      <ul>{children}</ul>
    </section>
  );
}

function MemberRow({ entry, colour, onOpen, onRemove, removing }: { entry: PanelEntry; colour?: string; onOpen?: () => void; onRemove?: () => void; removing: boolean }) {
  const { t } = useTranslation();
  const body = (
    <li className={`group relative flex items-center rounded-lg hover:bg-surface-2 dark:hover:bg-white/5 ${entry.online ? '' : 'opacity-50'}`} data-testid="details-member" data-online={entry.online} data-member-id={entry.id}>
      <MemberEntry onOpen={onOpen}>
        <span className="relative inline-flex size-8 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(entry.name) }}>
          <User className="size-4" aria-hidden />
          <span className={`absolute -end-0.5 -bottom-0.5 size-3 rounded-full border-2 border-white dark:border-[#1f1f24] ${entry.online ? 'bg-emerald-500' : 'bg-white ring-1 ring-inset ring-ink-3/60 dark:bg-[#1f1f24]'}`} />
        </span>
        <span className="min-w-0 flex-1 truncate text-sm" style={{ color: colour }} data-role-color={colour} data-testid="details-member-name">
          {entry.name}
          {entry.isMe && <span className="ms-1 text-xs text-ink-3">({t('Chat.pane.you')})</span>}
        </span>
      </MemberEntry>
      {onRemove && (
        <button
          type="button"
          disabled={removing}
          onClick={onRemove}
          aria-label={t('Chat.pane.removeNamed', { name: entry.name })}
          title={t('Chat.pane.removeMember')}
          data-testid="details-remove"
          className="absolute end-1 inline-flex size-7 items-center justify-center rounded-md text-ink-3 opacity-0 group-hover:opacity-100 hover:bg-white hover:text-destructive focus-visible:opacity-100 focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-30 dark:hover:bg-white/10"
        >
          <UserMinus className="size-4" />
        </button>
      )}
    </li>
  );
  if (!onRemove) return body;
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{body}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent}>
          <ContextMenu.Item className={`${menuItem} ${menuDanger}`} disabled={removing} onSelect={onRemove} data-testid="details-remove-item">
            <UserMinus className="size-4" aria-hidden />
            {t('Chat.pane.removeMember')}
          </ContextMenu.Item>
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}

/** A member row: a button that opens the private conversation (or the member card), plain text otherwise. */
function MemberEntry({ onOpen, children }: { onOpen?: () => void; children: ReactNode }) {
  const className = 'flex w-full min-w-0 items-center gap-3 rounded-lg px-2 py-2 text-start';
  if (!onOpen) return <div className={className}>{children}</div>;
  return (
    <button type="button" onClick={onOpen} className={`${className} focus-visible:outline-2 focus-visible:outline-primary`}>
      {children}
    </button>
  );
}
