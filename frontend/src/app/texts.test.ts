import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { languageTables, translator } from '../test/translate';

const { en, ar } = languageTables;

function sourceFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sourceFiles(path);
    return /\.tsx?$/.test(name) && !name.endsWith('.test.ts') ? [path] : [];
  });
}

// Every literal key the views look up: t('…'), translate('…'), and the rule tables' 'section.key' texts.
const KEY = /\b(?:t|translate)\(\s*'([A-Za-z]+\.[^']+)'|key: '((?:passwordPolicy|appearance)\.[^']+)'|labelKey: '([^']+)'|message: '((?:auth)\.[^']+)'|'(auth\.invalidEmail|auth\.passwordsDoNotMatch)'/g;
const used = new Set<string>();
for (const file of sourceFiles(join(__dirname, '..'))) {
  for (const match of readFileSync(file, 'utf8').matchAll(KEY)) used.add(match.slice(1).find(Boolean)!);
}

function leaves(node: unknown, prefix = ''): string[] {
  if (typeof node === 'string') return [prefix];
  return Object.entries(node as Record<string, unknown>).flatMap(([key, value]) => leaves(value, prefix ? `${prefix}.${key}` : key));
}

describe('translation tables', () => {
  it('finds the keys the views use', () => {
    expect(used.size).toBeGreaterThan(40);
  });

  it.each([...used].sort())('%s has an English and an Arabic text', (key) => {
    expect(translator('en')(key)).not.toBe(key);
    expect(translator('ar')(key)).not.toBe(key);
  });

  it('both languages have the same keys', () => {
    expect(leaves(ar).sort()).toEqual(leaves(en).sort());
  });

  it('the Arabic table is Arabic', () => {
    const latinOnly = leaves(ar).filter((key) => {
      const text = translator('ar')(key);
      return !/[\u0600-\u06FF]/.test(text) && !['general.english', 'auth.emailPlaceholder'].includes(key);
    });
    expect(latinOnly).toEqual([]);
  });
});
