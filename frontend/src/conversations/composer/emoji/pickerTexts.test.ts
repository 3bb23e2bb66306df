import { describe, expect, it } from 'vitest';
import arLibrary from '@emoji-mart/data/i18n/ar.json';
import enLibrary from '@emoji-mart/data/i18n/en.json';
import { pickerTexts } from './pickerTexts';

type Tree = { [key: string]: string | boolean | Tree };
const keysOf = (tree: Tree, prefix = ''): string[] =>
  Object.entries(tree).flatMap(([key, value]) => (typeof value === 'object' ? keysOf(value, `${prefix}${key}.`) : [`${prefix}${key}`])).sort();

describe('emoji picker texts', () => {
  it.each([
    ['ar', arLibrary],
    ['en', enLibrary],
  ] as const)('%s covers every text the picker asks for', (language, library) => {
    const withoutRtl = (keys: string[]) => keys.filter((key) => key !== 'rtl');
    expect(withoutRtl(keysOf(pickerTexts(language) as unknown as Tree))).toEqual(withoutRtl(keysOf(library as unknown as Tree)));
  });

  it('writes the Arabic correctly where the library does not', () => {
    const ar = pickerTexts('ar');
    expect(ar.rtl).toBe(true);
    expect(ar.categories.frequent).toBe('المستخدمة مؤخرًا');
    expect(ar.categories.people).toBe('الوجوه والأشخاص');
    expect(JSON.stringify(ar)).not.toMatch(/&|أستخدام|ضاحكه/);
  });
});
