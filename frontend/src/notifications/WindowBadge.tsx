import { useEffect } from 'react';
import { useSession } from '../session/session';
import { titleWithUnread } from './alertRules';

const BASE_TITLE = typeof document === 'undefined' ? '' : document.title;

type Counters = { unread_chats?: Record<string, unknown>; unread_channels?: unknown };

/** Every unread conversation the session counts. */
export function unreadTotal(session: Counters | undefined): number {
  const number = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : 0);
  const chats = Object.values(session?.unread_chats ?? {}).reduce<number>((sum, value) => sum + number(value), 0);
  return chats + number(session?.unread_channels);
}

/** The unread total in the window title, which the desktop window shows in its title and task bar. */
export function WindowBadge() {
  const { session } = useSession();
  const total = unreadTotal(session as Counters | undefined);
  useEffect(() => {
    document.title = titleWithUnread(BASE_TITLE, total);
  }, [total]);
  useEffect(() => () => void (document.title = BASE_TITLE), []);
  return null;
}
