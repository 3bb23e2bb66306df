// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import type { ChatMessage } from '../model/types';
import { arrivalAnnouncement, arrivalsSince, newestKeyOf } from './arrivals';

const ME = '7';
const msg = (id: string, sender: string, content = `<p>text ${id}</p>`, name = `member ${sender}`): ChatMessage =>
  ({ id, sender_id: sender, sender: { id: sender, name }, content, created_at: '2026-12-15T10:00:00Z' }) as unknown as ChatMessage;
const optimistic = (temp: string): ChatMessage => ({ id: '', temp_id: temp, sender_id: ME, content: '<p>mine</p>' }) as unknown as ChatMessage;

const t = (key: string, options?: Record<string, unknown>) => `${key} ${JSON.stringify(options ?? {})}`;

describe('arrivalsSince', () => {
  const before = [msg('1', '2'), msg('2', '3')];
  it.each([
    ['others after the previous newest', '2', [...before, msg('3', '2'), msg('4', '3')], ['3', '4']],
    ['own messages are not announced', '2', [...before, msg('3', ME), msg('4', '3')], ['4']],
    ['an optimistic copy is not an arrival', '2', [...before, optimistic('t1')], []],
    ['older pages prepended are not arrivals', '2', [msg('0', '2'), ...before], []],
    ['the first render announces nothing', undefined, before, []],
    ['another conversation announces nothing', '99', [msg('5', '2')], []],
  ] as const)('%s', (_name, previous, messages, expected) => {
    expect(arrivalsSince(previous, messages, ME).map((m) => m.id)).toEqual(expected);
  });

  it('keys an optimistic newest row by its temporary id', () => {
    expect(newestKeyOf([msg('1', '2'), optimistic('t9')])).toBe('temp:t9');
    expect(newestKeyOf([])).toBeUndefined();
  });
});

describe('arrivalAnnouncement', () => {
  it('says who wrote what for one message, as plain text', () => {
    expect(arrivalAnnouncement([msg('1', '2', '<p>Hello <b>there</b></p>', 'Sara')], t)).toBe('Chat.pane.arrivedOne {"name":"Sara","text":"Hello there"}');
  });

  it('sums a burst up in one sentence', () => {
    expect(arrivalAnnouncement([msg('1', '2'), msg('2', '3'), msg('3', '2')], t)).toBe('Chat.pane.arrivedMany {"count":3}');
  });

  it('cuts a long message', () => {
    const said = arrivalAnnouncement([msg('1', '2', `<p>${'word '.repeat(100)}</p>`, 'Sara')], t);
    expect(said.length).toBeLessThan(220);
    expect(said).toContain('…');
  });

  it('names the sender of a message without text (a file)', () => {
    expect(arrivalAnnouncement([msg('1', '2', '', 'Sara')], t)).toBe('Chat.pane.arrivedOneNoText {"name":"Sara"}');
  });

  it('says nothing for no messages', () => {
    expect(arrivalAnnouncement([], t)).toBe('');
  });
});
