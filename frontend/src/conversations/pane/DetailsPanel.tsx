import { useMemo, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { User, X } from 'lucide-react';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { memberCardId } from '../records/ids';
import { useSession } from '../../session/session';
import type { Conversation } from '../model';
import { nameColor } from '../../foundation/ui/nameColor';
import { panelMembers } from './participants';

/** The members of the open conversation, beside the timeline (262 px). */
export function DetailsPanel({ conversation, onClose }: { conversation: Conversation; onClose: () => void }) {
  const { t, i18n } = useTranslation();
  const { session } = useSession();
  const openModal = useModalStack((state) => state.open);
  const members = useMemo(() => panelMembers(conversation, session?.member_id, new Intl.Collator(i18n.language)), [conversation, session?.member_id, i18n.language]);
  const onlineCount = members.filter((member) => member.online).length;
  return (
    <aside className="flex w-[262px] shrink-0 flex-col border-s border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]" data-testid="details-panel" aria-label={t('Chat.pane.members')}>
      <div className="flex h-16 shrink-0 items-center justify-between border-b border-line px-4 dark:border-white/10">
        <div>
          <h2 className="text-sm font-bold">{t('Chat.pane.members')}</h2>
          <p className="text-xs text-ink-3">
            {t('Chat.pane.membersCount', { count: members.length })} · {t('Chat.pane.onlineCount', { count: onlineCount })}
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
      <ul className="min-h-0 flex-1 overflow-y-auto p-2">
        {members.map((member) => (
          <li key={member.id}>
            <MemberEntry
              onOpen={canOpenModal(memberCardId(member.id)) ? () => openModal(memberCardId(member.id)) : undefined}
              online={member.online}
            >
              <span className="relative inline-flex size-8 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(member.name) }}>
                <User className="size-4" aria-hidden />
                <span className={`absolute -end-0.5 -bottom-0.5 size-3 rounded-full border-2 border-white dark:border-[#1f1f24] ${member.online ? 'bg-emerald-500' : 'bg-white ring-1 ring-inset ring-ink-3/60 dark:bg-[#1f1f24]'}`} />
              </span>
              <span className="min-w-0 flex-1 truncate text-sm">
                {member.name}
                {member.isMe && <span className="ms-1 text-xs text-ink-3">({t('Chat.pane.you')})</span>}
              </span>
            </MemberEntry>
          </li>
        ))}
      </ul>
    </aside>
  );
}

/** A member row: a button that opens the member card where that dialog exists, plain text otherwise. */
function MemberEntry({ onOpen, online, children }: { onOpen?: () => void; online: boolean; children: ReactNode }) {
  const className = 'flex w-full items-center gap-3 rounded-lg px-2 py-2 text-start';
  if (!onOpen)
    return (
      <div className={className} data-testid="details-member" data-online={online}>
        {children}
      </div>
    );
  return (
    <button
      type="button"
      onClick={onOpen}
      className={`${className} hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary dark:hover:bg-white/5`}
      data-testid="details-member"
      data-online={online}
    >
      {children}
    </button>
  );
}
