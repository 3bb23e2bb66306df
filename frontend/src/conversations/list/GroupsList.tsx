import {
  DndContext,
  DragOverlay,
  KeyboardSensor,
  MeasuringStrategy,
  PointerSensor,
  closestCenter,
  pointerWithin,
  useDraggable,
  useDroppable,
  useSensor,
  useSensors,
  type Active,
  type Announcements,
  type CollisionDetection,
  type DragEndEvent,
  type Over,
  type DragStartEvent,
} from '@dnd-kit/core';
import { memo, useCallback, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { CategoryHeader } from './CategoryHeader';
import { DragHandle } from './DragHandle';
import type { ConversationRowProps } from './ConversationRow';
import { blockEndSlot, categoriesEndSlot, groupSlotOf, parseSlotId, slotBeforeCategory, slotBeforeGroup, slotId } from './dropSlots';
import { conversationTitle, groupsByCategory, type ChatLabel, type Conversation } from './fromModel';
import { ListRow } from './ListRow';
import { useReorderGroups, useReorderLabels } from './useReorder';

type RowBase = Pick<ConversationRowProps, 'me' | 'onSelect'>;

export interface GroupsListProps extends RowBase {
  groups: Conversation[];
  labels: ChatLabel[];
  selectedId: string | null;
  focusId: string | null;
  canReorder: boolean;
}

const dragGroupId = (id: Conversation['id']) => `drag-group:${id}`;

const MEASURING = { droppable: { strategy: MeasuringStrategy.Always } };
// Kept once: dnd-kit rebuilds its sensors when these options are a new object, and with them
// every draggable's listeners, which would redraw every group on each change of the list.
const POINTER_OPTIONS = { activationConstraint: { distance: 5 } };

/** While a group is dragged only group slots take it, and likewise for categories. */
const collisionFor =
  (kind: 'group' | 'category' | null): CollisionDetection =>
  (args) => {
    const containers = args.droppableContainers.filter((container) => kind !== null && String(container.id).startsWith(`${kind}:`));
    const within = pointerWithin({ ...args, droppableContainers: containers });
    return within.length ? within : closestCenter({ ...args, droppableContainers: containers });
  };

/** Where a slot puts the dragged item, as a screen reader announces it ("before …", "at the end of …"). */
type Place = { place: string };

function DropLine({ id, active, place, children, className = '' }: { id: string; active: boolean; place: string; children?: ReactNode; className?: string }) {
  // Every slot stays registered so it is measured when a drag starts; the collision rule picks the kind.
  const { setNodeRef, isOver } = useDroppable({ id, data: { place } satisfies Place });
  return (
    <div ref={setNodeRef} data-slot={id} className={`relative ${className}`}>
      {active && isOver && <span aria-hidden className="pointer-events-none absolute inset-x-2 -top-px z-10 h-0.5 rounded-full bg-primary shadow-[0_0_0_2px_rgba(79,70,229,0.15)]" />}
      {children}
    </div>
  );
}

function DraggableGroup({ group, block, canReorder, dragKind, children }: { group: Conversation; block: ChatLabel | null; canReorder: boolean; dragKind: 'group' | 'category' | null; children: ReactNode }) {
  const { t } = useTranslation();
  const { setNodeRef, attributes, listeners, isDragging } = useDraggable({ id: dragGroupId(group.id), disabled: !canReorder, data: { group } });
  return (
    <DropLine id={slotId('group', slotBeforeGroup(group, block))} active={dragKind === 'group'} place={t('Chat.placeBefore', { name: conversationTitle(group, t('Chat.notSet')) })}>
      <div ref={setNodeRef} className={`group/drag relative flex items-center ${isDragging ? 'opacity-40' : ''}`} data-testid="group-item" data-id={String(group.id)}>
        {canReorder && (
          <DragHandle attributes={attributes} listeners={listeners} testId="drag-handle" className="absolute start-0 z-10 flex h-full w-4 group-hover/drag:opacity-100" />
        )}
        <div className="min-w-0 flex-1">{children}</div>
      </div>
    </DropLine>
  );
}

/** A category's header, redrawn only when the category, its state or its count changes. */
const CategoryTitle = memo(function CategoryTitle({ label, open, canReorder, count, toggleKey, onToggle }: { label: ChatLabel; open: boolean; canReorder: boolean; count: number; toggleKey: string; onToggle(key: string): void }) {
  return <CategoryHeader label={label} open={open} canReorder={canReorder} count={count} onToggle={() => onToggle(toggleKey)} />;
});

interface GroupRowProps extends RowBase {
  group: Conversation;
  block: ChatLabel | null;
  canReorder: boolean;
  dragKind: 'group' | 'category' | null;
  selected: boolean;
  focusable: boolean;
}

/** A group with its drag handle, menu and threads; redrawn only when something of its own changed. */
const GroupRow = memo(function GroupRow({ group, block, canReorder, dragKind, selected, focusable, me, onSelect }: GroupRowProps) {
  return (
    <DraggableGroup group={group} block={block} canReorder={canReorder} dragKind={dragKind}>
      <ListRow conversation={group} chatType="groups" selected={selected} focusable={focusable} me={me} onSelect={onSelect} withThreads />
    </DraggableGroup>
  );
});

/** Team groups: those without category, then each category with its groups, all in order, with drag ordering. */
export function GroupsList({ groups, labels, selectedId, focusId, canReorder, me, onSelect }: GroupsListProps) {
  const { t } = useTranslation();
  const [closed, setClosed] = useState<Set<string>>(() => new Set());
  const [dragging, setDragging] = useState<{ kind: 'group' | 'category'; title: string } | null>(null);
  const reorderGroups = useReorderGroups();
  const reorderLabels = useReorderLabels();
  const sensors = useSensors(useSensor(PointerSensor, POINTER_OPTIONS), useSensor(KeyboardSensor));
  const blocks = groupsByCategory(groups, labels);
  const toggle = useCallback(
    (key: string) =>
      setClosed((current) => {
        const next = new Set(current);
        if (next.has(key)) next.delete(key);
        else next.add(key);
        return next;
      }),
    [],
  );

  const onDragStart = (event: DragStartEvent) => {
    const data = event.active.data.current as { group?: Conversation; label?: ChatLabel } | undefined;
    if (data?.group) setDragging({ kind: 'group', title: conversationTitle(data.group, t('Chat.notSet')) });
    else if (data?.label) setDragging({ kind: 'category', title: data.label.name ?? '' });
  };

  // dnd-kit's own live announcements are English and name items by their ids.
  const nameOf = (active: Active) => {
    const data = active.data.current as { group?: Conversation; label?: ChatLabel } | undefined;
    if (data?.group) return conversationTitle(data.group, t('Chat.notSet'));
    return data?.label?.name ?? '';
  };
  const placeOf = (over: Over | null) => (over?.data.current as Place | undefined)?.place;
  const announcements: Announcements = {
    onDragStart: ({ active }) => t('Chat.dragPickedUp', { name: nameOf(active) }),
    onDragOver: ({ active, over }) => {
      const place = placeOf(over);
      return place ? t('Chat.dragOver', { name: nameOf(active), place }) : t('Chat.dragNowhere', { name: nameOf(active) });
    },
    onDragEnd: ({ active, over }) => {
      const place = placeOf(over);
      return place ? t('Chat.dragDropped', { name: nameOf(active), place }) : t('Chat.dragCancelled', { name: nameOf(active) });
    },
    onDragCancel: ({ active }) => t('Chat.dragCancelled', { name: nameOf(active) }),
  };

  const onDragEnd = (event: DragEndEvent) => {
    setDragging(null);
    const target = event.over ? parseSlotId(String(event.over.id)) : undefined;
    const data = event.active.data.current as { group?: Conversation; label?: ChatLabel } | undefined;
    if (!target) return;
    if (data?.group && target.kind === 'group') reorderGroups(groups, data.group.id, groupSlotOf(target.slot, labels));
    if (data?.label && target.kind === 'category') reorderLabels(labels, data.label.id, target.slot.order);
  };

  const row = (group: Conversation, block: ChatLabel | null) => {
    const id = String(group.id);
    return (
      <GroupRow
        key={id}
        group={group}
        block={block}
        canReorder={canReorder}
        dragKind={dragging?.kind ?? null}
        selected={selectedId === id}
        focusable={focusId === id}
        me={me}
        onSelect={onSelect}
      />
    );
  };

  const dragKind = dragging?.kind ?? null;
  return (
    <DndContext
      accessibility={{ screenReaderInstructions: { draggable: t('Chat.dragInstructions') }, announcements }}
      sensors={sensors}
      measuring={MEASURING}
      collisionDetection={collisionFor(dragKind)}
      onDragStart={onDragStart}
      onDragEnd={onDragEnd}
      onDragCancel={() => setDragging(null)}
    >
      {blocks.map((block) => {
        const label = block.label;
        const key = label ? String(label.id) : '';
        const open = !closed.has(key);
        const body = (
          <>
            {open && block.groups.map((group) => row(group, label))}
            <DropLine id={slotId('group', blockEndSlot(block))} active={dragKind === 'group'} place={t('Chat.placeEndOf', { name: label?.name ?? t('Chat.uncategorised') })} className="h-2" />
          </>
        );
        if (!label) return <div key="none">{body}</div>;
        return (
          <section key={key} data-testid="category" data-id={key} aria-label={label.name}>
            <DropLine id={slotId('category', slotBeforeCategory(label))} active={dragKind === 'category'} place={t('Chat.placeBefore', { name: label.name ?? '' })}>
              <CategoryTitle
                label={label}
                open={open}
                canReorder={canReorder}
                count={block.groups.reduce((sum, group) => sum + ((group.unread_count ?? 0) > 0 ? 1 : 0), 0)}
                toggleKey={key}
                onToggle={toggle}
              />
            </DropLine>
            {body}
          </section>
        );
      })}
      <DropLine id={slotId('category', categoriesEndSlot(labels))} active={dragKind === 'category'} place={t('Chat.placeAfterCategories')} className="h-3" />
      <DragOverlay dropAnimation={null}>
        {dragging && (
          <div className="rounded-lg border border-primary/30 bg-white px-3 py-2 text-[13px] font-semibold text-ink shadow-xl dark:bg-[#2a2a31] dark:text-white">{dragging.title}</div>
        )}
      </DragOverlay>
    </DndContext>
  );
}

