import { describe, expect, it } from 'vitest';
import { parseQuery, parseQueryValue } from './query';

describe('page-address query values', () => {
  it.each([
    ['true', true],
    ['false', false],
    ['42', 42],
    ['-7', -7],
    ['3.5', '3.5'],
    ['{"a":1}', { a: 1 }],
    ['[1,2]', [1, 2]],
    ['a,b,c', ['a', 'b', 'c']],
    ['{broken', '{broken'],
    ['01HZX3', '01HZX3'],
    ['hello', 'hello'],
    ['12345678901234567890', '12345678901234567890'],
  ])('%s', (text, value) => {
    expect(parseQueryValue(text)).toEqual(value);
  });

  it('reads a chat link', () => {
    expect(parseQuery('?chatId=12&chatType=groups&targetMessageId=01J8ZK2Q7WQ4V5M3A9B6C1D0EF')).toEqual({
      chatId: 12,
      chatType: 'groups',
      targetMessageId: '01J8ZK2Q7WQ4V5M3A9B6C1D0EF',
    });
  });
});
