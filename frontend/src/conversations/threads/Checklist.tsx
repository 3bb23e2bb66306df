import { Check, Trash2 } from 'lucide-react';
import { useEffect, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { useDir } from '../list/useDir';
import { idText, type ChatMessage, type ChecklistItem } from '../model/types';
import { useChecklistWrite, type ChecklistChange } from './checklistWrites';
import { useTaskQuery } from './threadQueries';

interface Props {
  message: ChatMessage;
  threadId: string;
  taskId: string;
}

/** A group name the platform stores as a translation key reads in the member's language. */
function useGroupName(name: string) {
  const { t, i18n } = useTranslation();
  const key = `Checklist.${name}`;
  return i18n.exists(key) ? t(key) : name;
}

/** The checklist of one task-thread message, edited in place by members who may update tasks. */
export function Checklist({ message, threadId, taskId }: Props) {
  const { t } = useTranslation();
  const { hasPermission } = useSession();
  const editable = hasPermission('Task', 'can_update') === true;
  const saved = useMemo(() => message.checklist_items ?? [], [message.checklist_items]);
  const [items, setItems] = useState<ChecklistItem[]>(saved);
  // What the server (or another member) last said replaces what is on screen.
  useEffect(() => setItems(saved), [saved]);
  const first = items[0] ?? saved[0];
  const groupId = idText(first?.checklist_group_id);
  const messageId = idText(first?.message_id) || idText(message.id);
  const write = useChecklistWrite({ groupId, messageId, threadId, taskId });
  const send = (change: ChecklistChange, next: ChecklistItem[] = items) => write.mutate({ change, items: next });
  const [hideDone, setHideDone] = useState(false);
  const groupName = useGroupName(first?.checklist_group_name ?? 'Checklist');
  const completed = items.filter((item) => item.is_completed).length;
  if (!first) return null;

  const tick = (item: ChecklistItem) => {
    const changed = { ...item, is_completed: !item.is_completed };
    setItems((current) => current.map((entry) => (entry === item ? changed : entry)));
    if (idText(item.id) !== '') send({ kind: 'update', item: { id: item.id!, title: item.title, is_completed: changed.is_completed } });
  };
  const retitle = (item: ChecklistItem, title: string) => {
    if (title.trim() === '' || title === item.title || idText(item.id) === '') return false;
    setItems((current) => current.map((entry) => (entry === item ? { ...entry, title } : entry)));
    send({ kind: 'update', item: { id: item.id!, title, is_completed: !!item.is_completed } });
    return true;
  };
  const remove = (item: ChecklistItem) => {
    setItems((current) => current.filter((entry) => entry !== item));
    if (idText(item.id) !== '') send({ kind: 'delete', id: item.id! });
  };
  const add = (title: string) => {
    const clean = title.trim();
    if (!clean) return;
    const next = [...items, { title: clean, is_completed: false, is_moved: false, checklist_group_id: first.checklist_group_id, checklist_group_name: first.checklist_group_name, message_id: messageId }];
    setItems(next);
    send({ kind: 'add', title: clean }, items);
  };

  const shown = hideDone ? items.filter((item) => !item.is_completed) : items;
  return (
    <div className="mt-2 max-w-md rounded-xl border border-line bg-white p-3 dark:border-white/10 dark:bg-white/5" data-testid="checklist" data-message-id={idText(message.id)} onDoubleClick={(event) => event.stopPropagation()}>
      <div className="mb-2 flex items-center gap-2">
        <GroupHeader name={groupName} editable={editable && !first.is_moved} taskId={taskId} groupId={groupId} onRename={(name) => send({ kind: 'rename', name })} onMove={(group) => send({ kind: 'move', toGroup: group, itemIds: items.map((item) => item.id).filter((id): id is NonNullable<typeof id> => idText(id) !== '') })} />
        <span className="shrink-0 text-xs text-ink-3 tabular-nums" data-testid="checklist-progress">
          ({completed}/{items.length})
        </span>
        {completed > 0 && (
          <button type="button" className="ms-auto shrink-0 text-xs font-semibold text-primary hover:underline" onClick={() => setHideDone((value) => !value)} data-testid="checklist-hide-done">
            {hideDone ? t('Checklist.completedCount', { num: completed }) : t('Checklist.Hide completed')}
          </button>
        )}
      </div>
      <ul className="space-y-0.5">
        {shown.map((item, index) => (
          <ItemRow key={idText(item.id) || `local:${index}`} item={item} editable={editable} onTick={() => tick(item)} onRetitle={(title) => retitle(item, title)} onDelete={() => remove(item)} />
        ))}
      </ul>
      {editable && <AddItem onAdd={add} />}
    </div>
  );
}

function ItemRow({ item, editable, onTick, onRetitle, onDelete }: { item: ChecklistItem; editable: boolean; onTick: () => void; onRetitle: (title: string) => boolean; onDelete: () => void }) {
  const { t } = useTranslation();
  const align = { textAlign: useDir() === 'rtl' ? 'right' : 'left' } as const;
  const [title, setTitle] = useState(item.title);
  useEffect(() => setTitle(item.title), [item.title]);
  const commit = () => {
    if (!onRetitle(title)) setTitle(item.title);
  };
  return (
    <li className="group/item flex items-center gap-2 rounded-md px-1 py-0.5 hover:bg-surface-2 dark:hover:bg-white/5" data-testid="checklist-item" data-done={item.is_completed ? 'true' : 'false'}>
      <button
        type="button"
        role="checkbox"
        aria-checked={!!item.is_completed}
        aria-label={item.title}
        disabled={!editable}
        onClick={onTick}
        data-testid="checklist-tick"
        className={`inline-flex size-[18px] shrink-0 items-center justify-center rounded-full border-2 transition ${item.is_completed ? 'border-emerald-500 bg-emerald-500 text-white' : 'border-ink-3/50 bg-transparent'} enabled:hover:border-emerald-500 disabled:cursor-default`}
      >
        {item.is_completed && <Check className="size-3" strokeWidth={3} aria-hidden />}
      </button>
      {editable ? (
        <input
          dir="auto"
          style={align}
          value={title}
          aria-label={item.title}
          onChange={(event) => setTitle(event.target.value)}
          onBlur={commit}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              event.currentTarget.blur();
            }
            if (event.key === 'Escape') setTitle(item.title);
          }}
          className={`min-w-0 flex-1 bg-transparent text-sm outline-none focus:border-b focus:border-primary ${item.is_completed ? 'text-ink-3 line-through' : 'text-ink dark:text-white/90'}`}
          data-testid="checklist-title"
        />
      ) : (
        <span dir="auto" style={align} className={`min-w-0 flex-1 text-sm ${item.is_completed ? 'text-ink-3 line-through' : ''}`}>
          {item.title}
        </span>
      )}
      {editable && (
        <button type="button" onClick={onDelete} aria-label={t('Checklist.deleteItem')} title={t('Checklist.deleteItem')} className="shrink-0 rounded p-0.5 text-ink-3 opacity-0 group-hover/item:opacity-100 hover:text-destructive focus-visible:opacity-100" data-testid="checklist-delete">
          <Trash2 className="size-3.5" aria-hidden />
        </button>
      )}
    </li>
  );
}

function AddItem({ onAdd }: { onAdd: (title: string) => void }) {
  const { t } = useTranslation();
  const [value, setValue] = useState('');
  const commit = () => {
    if (value.trim() === '') return;
    onAdd(value);
    setValue('');
  };
  return (
    <input
      dir="auto"
      value={value}
      onChange={(event) => setValue(event.target.value)}
      onKeyDown={(event: KeyboardEvent<HTMLInputElement>) => {
        if (event.key === 'Enter') {
          event.preventDefault();
          commit();
        }
      }}
      onBlur={commit}
      placeholder={t('Checklist.addItem')}
      aria-label={t('Checklist.addItem')}
      className="mt-1 w-full rounded-md border border-dashed border-line bg-transparent px-2 py-1 text-sm outline-none placeholder:text-ink-3 focus:border-primary dark:border-white/15"
      data-testid="checklist-add"
    />
  );
}

function GroupHeader({ name, editable, taskId, groupId, onRename, onMove }: { name: string; editable: boolean; taskId: string; groupId: string; onRename: (name: string) => void; onMove: (group: { id: string; name: string }) => void }) {
  const { t } = useTranslation();
  const [value, setValue] = useState(name);
  useEffect(() => setValue(name), [name]);
  const picking = editable && value.startsWith('/');
  const task = useTaskQuery(picking ? taskId : null);
  const [search, setSearch] = useState('');
  const input = useRef<HTMLInputElement>(null);
  if (!editable)
    return (
      <span dir="auto" className="min-w-0 truncate text-sm font-bold" data-testid="checklist-name">
        {name}
      </span>
    );
  const commit = () => {
    const next = value.trim();
    if (next === '' || next.startsWith('/')) return setValue(name);
    if (next !== name) onRename(next);
  };
  const others = (task.data?.checklist_groups ?? []).filter((group) => idText(group.id) !== groupId && (group.name ?? '').toLowerCase().includes((search || value.slice(1)).toLowerCase()));
  return (
    <span className="relative min-w-0 flex-1">
      <input
        ref={input}
        dir="auto"
        value={value}
        aria-label={t('Checklist.groupName')}
        onChange={(event) => setValue(event.target.value)}
        onBlur={(event) => {
          if (event.relatedTarget instanceof HTMLElement && event.relatedTarget.closest('[data-checklist-groups]')) return;
          commit();
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            event.preventDefault();
            event.currentTarget.blur();
          }
          if (event.key === 'Escape') setValue(name);
        }}
        className="w-full min-w-0 bg-transparent text-sm font-bold outline-none focus:border-b focus:border-primary"
        data-testid="checklist-name"
      />
      {picking && (
        <div data-checklist-groups className="absolute start-0 top-full z-20 mt-1 w-64 rounded-xl border border-line bg-white p-2 shadow-xl dark:border-white/10 dark:bg-[#26262c]">
          <p className="px-1 pb-1 text-xs text-ink-3">{t('Checklist.moveTo')}</p>
          <input value={search} onChange={(event) => setSearch(event.target.value)} placeholder={t('Checklist.searchGroups')} className="mb-1 w-full rounded-md border border-line px-2 py-1 text-sm outline-none focus:border-primary dark:border-white/10 dark:bg-transparent" />
          {others.length === 0 ? (
            <p className="px-1 py-2 text-xs text-ink-3">{t('Checklist.noGroups')}</p>
          ) : (
            others.map((group) => (
              <button
                key={idText(group.id)}
                type="button"
                className="block w-full truncate rounded-md px-2 py-1.5 text-start text-sm hover:bg-primary-soft hover:text-primary"
                onClick={() => {
                  setValue(name);
                  onMove({ id: idText(group.id), name: group.name ?? '' });
                }}
              >
                {group.name}
              </button>
            ))
          )}
        </div>
      )}
    </span>
  );
}
