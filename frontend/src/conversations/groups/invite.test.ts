import { describe, expect, it } from 'vitest';
import { bulkEntries, bulkTextValid, quickEntries, quickRowErrors, splitAddresses } from './invite';

describe('quick invite rows', () => {
  it.each([
    ['empty row', { email: '', roleId: null }, {}],
    ['valid with a role', { email: 'a@b.co', roleId: '1' }, {}],
    ['invalid address', { email: 'a@b', roleId: '1' }, { email: 'Chat.invite.invalidEmail' }],
    ['address without a role', { email: 'a@b.co', roleId: null }, { role: 'Chat.invite.required' }],
  ])('%s', (_name, row, expected) => {
    expect(quickRowErrors(row)).toEqual(expected);
  });

  it('drops rows without an email and keeps a missing role as null', () => {
    expect(quickEntries([{ email: ' x@y.io ', roleId: '2' }, { email: '', roleId: '2' }, { email: 'z@y.io', roleId: null }])).toEqual([
      { email: 'x@y.io', roleId: '2' },
      { email: 'z@y.io', roleId: null },
    ]);
    expect(quickEntries([{ email: '  ', roleId: '1' }])).toEqual([]);
  });
});

describe('bulk invite text', () => {
  it.each([
    ['commas', 'a@b.co,c@d.co', true],
    ['spaces and line breaks', 'a@b.co  c@d.co\ne@f.co', true],
    ['comma and space with a trailing comma', 'a@b.co, c@d.co,', true],
    ['semicolons fail the check', 'a@b.co;c@d.co', false],
    ['one bad address', 'a@b.co, nope', false],
    ['empty', '   ', false],
  ])('%s', (_name, text, expected) => {
    expect(bulkTextValid(text)).toBe(expected);
  });

  it('splits at runs of commas, semicolons and white space', () => {
    expect(splitAddresses(' a@b.co,;\n c@d.co ')).toEqual(['a@b.co', 'c@d.co']);
  });

  it('gives every address the chosen role', () => {
    expect(bulkEntries('a@b.co c@d.co', '4')).toEqual([{ email: 'a@b.co', roleId: '4' }, { email: 'c@d.co', roleId: '4' }]);
  });
});
