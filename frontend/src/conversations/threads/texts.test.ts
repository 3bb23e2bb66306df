import i18next from 'i18next';
import { beforeAll, describe, expect, it } from 'vitest';
import { ACTIVE_PERIOD_HOURS, durationLabel, SLOWMODE_SECONDS } from './rules';
import { threadTexts } from './texts';

const choices = [...SLOWMODE_SECONDS, ...ACTIVE_PERIOD_HOURS.map((hours) => hours * 3600)];

describe.each(['en', 'ar'] as const)('duration choices in %s', (language) => {
  const i18n = i18next.createInstance();
  const ready = i18n.init({ lng: language, resources: { [language]: { translation: threadTexts[language] } } });
  beforeAll(() => ready);
  it.each(choices)('%i seconds has its own text', (seconds) => {
    const { unit, count } = durationLabel(seconds);
    const text = unit === 'week' ? i18n.t('Thread.1 week') : i18n.t(`Thread.${unit}`, { count });
    expect(text).not.toMatch(/Thread\.|\{\{/);
  });

  it('every key of the English table has a text here', () => {
    for (const [section, entries] of Object.entries(threadTexts.en))
      for (const key of Object.keys(entries)) expect(i18n.exists(`${section}.${key}`), `${section}.${key}`).toBe(true);
  });
});
