import type { DraggableAttributes, DraggableSyntheticListeners } from '@dnd-kit/core';
import { GripVertical } from 'lucide-react';
import { useTranslation } from 'react-i18next';

const HANDLE =
  'cursor-grab items-center justify-center text-ink-3 opacity-0 outline-none focus-visible:opacity-100 focus-visible:ring-2 focus-visible:ring-primary active:cursor-grabbing dark:text-white/50';

/** The grip shown on hover (or keyboard focus) of a draggable category or group. */
export function DragHandle({ attributes, listeners, testId, className }: { attributes: DraggableAttributes; listeners: DraggableSyntheticListeners; testId: string; className: string }) {
  const { t } = useTranslation();
  return (
    <button type="button" {...attributes} {...listeners} aria-label={t('Chat.dragHandle')} aria-roledescription={t('Chat.dragRole')} data-testid={testId} className={`${className} ${HANDLE}`}>
      <GripVertical className="size-3.5" aria-hidden />
    </button>
  );
}
