// Select mode: select all of the shown rows, the count, and the actions on the selection.
import { useTranslation } from 'react-i18next';
import { useInboxState } from './inboxState';
import type { BulkAction } from './queries';
import type { ChannelConversation } from './types';

export function SelectBar({ shown, busy, onApply }: { shown: ChannelConversation[]; busy: boolean; onApply(action: BulkAction, ids: string[]): void }) {
  const { t } = useTranslation();
  const state = useInboxState();
  const ids = shown.map((conversation) => String(conversation.id));
  const selectedIds = ids.filter((id) => state.selected.has(id));
  const all = ids.length > 0 && selectedIds.length === ids.length;
  const archive: BulkAction = state.readFilter === 'archived' ? 'unarchive' : 'archive';
  const action = 'rounded-lg px-2 py-1 text-xs font-semibold hover:bg-white disabled:opacity-50 dark:hover:bg-white/10';
  return (
    <div className="flex flex-wrap items-center gap-1.5 border-b border-line bg-surface-2 px-3 py-2 dark:border-white/10 dark:bg-white/5" data-testid="select-bar">
      <label className="flex items-center gap-1.5 text-xs font-medium">
        <input type="checkbox" className="size-4 accent-primary" checked={all} onChange={(event) => state.setSelected(new Set(event.target.checked ? ids : []))} data-testid="select-all" />
        {t('Channels.selectAll')}
      </label>
      <span className="text-xs text-ink-3 dark:text-white/50" data-testid="selected-count">{t('Channels.selectedCount', { count: selectedIds.length })}</span>
      <span className="flex-1" />
      <button type="button" className={action} disabled={busy || !selectedIds.length} onClick={() => onApply(archive, selectedIds)} data-testid="bulk-archive">
        {t(archive === 'archive' ? 'Channels.archive' : 'Channels.unarchive')}
      </button>
      <button type="button" className={action} disabled={busy || !selectedIds.length} onClick={() => onApply('mark_read', selectedIds)} data-testid="bulk-mark-read">
        {t('Channels.markRead')}
      </button>
      <button type="button" className={`${action} text-destructive`} disabled={busy || !selectedIds.length} onClick={() => onApply('delete', selectedIds)} data-testid="bulk-delete">
        {t('Channels.delete')}
      </button>
    </div>
  );
}
