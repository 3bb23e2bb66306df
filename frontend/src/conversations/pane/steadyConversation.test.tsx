// @vitest-environment jsdom
import { memo } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import type { Conversation } from '../model';
import { renderWithProviders, type Rendered } from '../../test/render';
import { sameApartFromActivity, useSteadyConversation } from './steadyConversation';

const participants = [{ id: 1 }];
const base = {
  id: 7,
  name: 'Litigation team',
  is_group: true,
  participants,
  last_message: { id: 1, text: 'first' },
  last_message_at: '2026-12-16T08:00:00Z',
  updated_at: '2026-12-16T08:00:00Z',
  unread_count: 0,
  un_read_mentions_count: 0,
} as unknown as Conversation;
const changed = (fields: Record<string, unknown>) => ({ ...base, ...fields }) as unknown as Conversation;

describe('a conversation record apart from its activity', () => {
  it.each([
    ['a new last message, its time and the counters', changed({ last_message: { id: 2, text: 'second' }, last_message_at: '2026-12-16T08:01:00Z', updated_at: '2026-12-16T08:01:00Z', unread_count: 1, un_read_mentions_count: 1 }), true],
    ['a copy with every field the same', changed({}), true],
    ['a new name', changed({ name: 'Appeals team' }), false],
    ['a new participants list', changed({ participants: [{ id: 1 }, { id: 2 }] }), false],
    ['a field it did not have', changed({ slowmode: 30 }), false],
    ['a new name together with a new message', changed({ name: 'Appeals team', last_message: { id: 2 } }), false],
  ])('%s: same = %s', (_label, next, same) => {
    expect(sameApartFromActivity(base, next)).toBe(same);
  });
});

describe('the steady conversation of the pane', () => {
  let rendered: Rendered | undefined;
  afterEach(() => rendered?.unmount());

  it('keeps the record while only its activity changes, and takes the new one when anything else does', () => {
    const seen: Conversation[] = [];
    const Header = memo(function Header({ conversation }: { conversation: Conversation }) {
      seen.push(conversation);
      return <h1>{conversation.name}</h1>;
    });
    function Pane({ conversation }: { conversation: Conversation }) {
      const steady = useSteadyConversation(conversation);
      return steady ? <Header conversation={steady} /> : null;
    }
    rendered = renderWithProviders(<Pane conversation={base} />);
    rendered.rerender(<Pane conversation={changed({ last_message: { id: 2 }, unread_count: 1 })} />);
    rendered.rerender(<Pane conversation={changed({ last_message: { id: 3 }, unread_count: 2 })} />);
    expect(seen).toEqual([base]);
    const renamed = changed({ name: 'Appeals team', unread_count: 2 });
    rendered.rerender(<Pane conversation={renamed} />);
    expect(seen).toHaveLength(2);
    expect(seen[1]).toBe(renamed);
    expect(rendered.host.textContent).toBe('Appeals team');
  });
});
