import { describe, expect, it } from 'vitest';
import { CASE_VIEW_PREFIX, caseViewId, MEMBER_CARD_PREFIX, memberCardId, recordIdOf } from './ids';
import { recordTexts } from './texts';

describe('record modal ids', () => {
  it.each([
    [memberCardId(12), MEMBER_CARD_PREFIX, '12'],
    [memberCardId('01HZX3K8Q9M2B7C4D5E6F7G8H9'), MEMBER_CARD_PREFIX, '01HZX3K8Q9M2B7C4D5E6F7G8H9'],
    [caseViewId('7'), CASE_VIEW_PREFIX, '7'],
    ['team_detail_', MEMBER_CARD_PREFIX, undefined],
    ['team_detail_1/../x', MEMBER_CARD_PREFIX, undefined],
    ['case_detail_7', MEMBER_CARD_PREFIX, undefined],
    ['chat_group_edit_7', CASE_VIEW_PREFIX, undefined],
  ])('%s under %s → %s', (modalId, prefix, id) => {
    expect(recordIdOf(modalId, prefix)).toBe(id);
  });
});

describe('record texts', () => {
  const keys = (tree: object, prefix = ''): string[] =>
    Object.entries(tree).flatMap(([key, value]) => (typeof value === 'object' ? keys(value, `${prefix}${key}.`) : [`${prefix}${key}`]));
  const leaves = (tree: object): string[] => Object.values(tree).flatMap((value) => (typeof value === 'object' ? leaves(value) : [value as string]));

  it('both languages have the same keys', () => {
    expect(keys(recordTexts.ar).sort()).toEqual(keys(recordTexts.en).sort());
  });

  it('the Arabic texts are Arabic', () => {
    expect(leaves(recordTexts.ar).filter((text) => !/[\u0600-\u06FF]/.test(text))).toEqual([]);
  });
});
