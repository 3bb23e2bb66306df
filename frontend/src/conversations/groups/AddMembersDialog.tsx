// "Select a User": the paged member picker of the participants panel. It starts with the
// current participants ticked; continuing adds the newly ticked ones and removes nobody.
import { User } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useModalStack } from '../../foundation/shell/modalStack';
import { canOpenModal } from '../../foundation/shell/ModalHost';
import { Button } from '../../foundation/ui/Button';
import { useSession } from '../../session/session';
import { idText, nameColor, useChatDetailsQuery } from '../model';
import { DialogFrame } from '../../foundation/ui/DialogFrame';
import { CheckRow, SearchBox } from './formControls';
import { addedParticipants, participantIds } from './membership';
import { INVITE_MODAL } from './modalIds';
import { useChangeParticipants, useMemberPicker } from './queries';

const SEARCH_DEBOUNCE_MS = 500;

function useDebounced(value: string, ms: number): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, ms]);
  return settled;
}

export default function AddMembersDialog({ id, chatId }: { id: string; chatId: string }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const open = useModalStack((state) => state.open);
  const { hasPermission } = useSession();
  const details = useChatDetailsQuery(chatId);
  const current = useMemo(() => (details.data ? participantIds(details.data) : []), [details.data]);
  const [picked, setPicked] = useState<Set<string> | null>(null);
  const selection = picked ?? new Set(current);
  const [search, setSearch] = useState('');
  const settled = useDebounced(search, SEARCH_DEBOUNCE_MS);
  const members = useMemberPicker(settled);
  const change = useChangeParticipants();
  const rows = members.data?.pages.flatMap((page) => page.data) ?? [];
  const canInvite = hasPermission('Team', 'can_create') === true && canOpenModal(INVITE_MODAL);

  const toggle = (memberId: string) =>
    setPicked(() => {
      const next = new Set(selection);
      if (next.has(memberId)) next.delete(memberId);
      else next.add(memberId);
      return next;
    });

  const submit = () => {
    const ids = addedParticipants(current, [...selection]);
    if (ids.length === current.length) return close(id);
    change.mutate({ id: chatId, participantIds: ids }, { onSuccess: () => close(id) });
  };

  return (
    <DialogFrame id={id} title={t('Chat.members.pickerTitle')} description={t('Chat.members.pickerDescription')} layout="inline" width="sm" testId="add-members-dialog">
      <div className="mt-4 flex min-h-0 flex-1 flex-col gap-3">
        <SearchBox value={search} onChange={setSearch} label={t('Chat.members.search')} testId="add-members-search" autoFocus />
        <div className="-mx-2 min-h-[220px] overflow-y-auto px-2" style={{ maxHeight: '46vh' }} aria-busy={members.isFetching}>
          {members.isPending && <div className="mx-2 h-8 animate-pulse rounded bg-surface-2 dark:bg-white/10" />}
          {rows.map((member) => {
            const memberId = idText(member.id);
            return (
              <CheckRow key={memberId} checked={selection.has(memberId)} onToggle={() => toggle(memberId)} testId="add-members-option">
                <span className="inline-flex size-7 shrink-0 items-center justify-center rounded-full text-white" style={{ background: nameColor(member.name) }} aria-hidden>
                  <User className="size-3.5" />
                </span>
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm">{member.name}</span>
                  {member.email && <span className="block truncate text-xs text-ink-3">{member.email}</span>}
                </span>
              </CheckRow>
            );
          })}
          {!members.isPending && rows.length === 0 && <p className="px-2 py-4 text-sm text-ink-3">{t('Chat.members.none')}</p>}
          {members.hasNextPage && (
            <button type="button" className="mx-2 my-2 text-sm font-medium text-primary hover:underline" onClick={() => void members.fetchNextPage()} disabled={members.isFetchingNextPage}>
              {t('Chat.members.loadMore')}
            </button>
          )}
        </div>
        <div className="flex items-center justify-between gap-2 text-xs text-ink-3">
          <span aria-live="polite">{t('Chat.members.selected', { selected: selection.size })}</span>
          {canInvite && (
            <button type="button" className="font-medium text-primary hover:underline" onClick={() => open(INVITE_MODAL)} data-testid="invite-user-link">
              {t('Chat.members.inviteUser')}
            </button>
          )}
        </div>
        <div className="flex justify-end gap-2">
          <Button
            type="button"
            variant="secondary"
            onClick={() => {
              setPicked(null);
              close(id);
            }}
          >
            {t('Chat.members.cancel')}
          </Button>
          <Button type="button" onClick={submit} loading={change.isPending} disabled={!details.data} data-testid="add-members-continue">
            {t('Chat.members.continue')}
          </Button>
        </div>
      </div>
    </DialogFrame>
  );
}
