import * as ContextMenu from '@radix-ui/react-context-menu';
import { Hash } from 'lucide-react';
import type { ReactNode } from 'react';
import { menuContent, menuDanger, menuItem, menuLabel, menuSeparator } from '../list/menuStyles';
import type { Conversation } from '../model/types';
import { useThreadMenu } from './useThreadMenu';

/** The right-click menu of a thread row under its parent. */
export function ThreadRowMenu({ thread, children }: { thread: Conversation; children: ReactNode }) {
  const entries = useThreadMenu(thread, 'row');
  return (
    <ContextMenu.Root>
      <ContextMenu.Trigger asChild>{children}</ContextMenu.Trigger>
      <ContextMenu.Portal>
        <ContextMenu.Content className={menuContent} data-testid="thread-row-menu">
          <ContextMenu.Label className={menuLabel}>
            <Hash className="size-3.5" aria-hidden />
            <span className="truncate" dir="auto">
              {thread.name}
            </span>
          </ContextMenu.Label>
          <ContextMenu.Separator className={menuSeparator} />
          {entries.map((entry) => (
            <ContextMenu.Item key={entry.id} className={`${menuItem} ${entry.danger ? menuDanger : ''}`} disabled={entry.disabled} onSelect={entry.onSelect} data-testid={`thread-menu-${entry.id}`}>
              <entry.Icon className="size-4" aria-hidden />
              {entry.label}
            </ContextMenu.Item>
          ))}
        </ContextMenu.Content>
      </ContextMenu.Portal>
    </ContextMenu.Root>
  );
}
