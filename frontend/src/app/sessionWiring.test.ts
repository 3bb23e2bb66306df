import { afterEach, describe, expect, it, vi } from 'vitest';
import { noteRead, withLocalReads } from '../conversations/model/readState';
import type { Conversation } from '../conversations/model/types';
import { queryClient } from '../foundation/query/queryClient';
import { runWorkspaceExitHooks } from '../session/exitHooks';
import { setWorkspace } from '../session/workspaceStore';
import { wireSessionToRealtime } from './sessionWiring';

const unread = { id: 7, name: 'Case 12', unread_count: 3, un_read_mentions_count: 1, last_message: { id: 70, created_at: '2026-01-01T10:00:00Z' } } as unknown as Conversation;
const badge = () => withLocalReads(queryClient, [unread])[0].unread_count;

describe('the member reads kept against late list answers', () => {
  afterEach(() => setWorkspace(null));

  it.each([
    ['signing out or going back to the chooser', () => runWorkspaceExitHooks()],
    ['switching to another workspace', () => setWorkspace({ id: 'other-office' })],
  ])('are forgotten on %s', async (_name, leave) => {
    setWorkspace({ id: 'office' });
    wireSessionToRealtime();
    noteRead(queryClient, 7, { id: 70, created_at: '2026-01-01T10:00:00Z' });
    expect(badge()).toBe(0);
    leave();
    // The model is reached through a dynamic import (off the sign-in view's start-up code).
    await vi.waitFor(() => expect(badge()).toBe(3));
  });

  it('are kept while the same workspace is set again', async () => {
    setWorkspace({ id: 'office' });
    wireSessionToRealtime();
    // The forgetting asked for by the switch to this workspace lands first.
    await new Promise((resolve) => setTimeout(resolve, 50));
    noteRead(queryClient, 7, { id: 70, created_at: '2026-01-01T10:00:00Z' });
    setWorkspace({ id: 'office', name: 'renamed' });
    // Long enough for a forgetting to have arrived, had one been asked for.
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(badge()).toBe(0);
  });
});
