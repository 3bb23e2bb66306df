import { describe, expect, it } from 'vitest';
import { diagnosticsMembersFrom, sectionHeaderOf, settingsSectionsFor } from './settingsTabs';

const LIST = diagnosticsMembersFrom(' 01HZX3K8Q9M2B7C4D5E6F7G8H9 , 7,');

describe('settings sections', () => {
  it.each([
    ['a listed member (text id)', '01HZX3K8Q9M2B7C4D5E6F7G8H9', ['Chat.User Settings', 'Chat.App Settings', 'Chat.Sentry', 'Chat.Account']],
    ['a listed member (numeric id)', 7, ['Chat.User Settings', 'Chat.App Settings', 'Chat.Sentry', 'Chat.Account']],
    ['a member not on the list', '8', ['Chat.User Settings', 'Chat.App Settings', 'Chat.Account']],
    ['no session yet', undefined, ['Chat.User Settings', 'Chat.App Settings', 'Chat.Account']],
    ['an empty id', '', ['Chat.User Settings', 'Chat.App Settings', 'Chat.Account']],
  ])('%s', (_name, memberId, headers) => {
    expect(settingsSectionsFor(memberId, LIST).map((section) => section.headerKey)).toEqual(headers);
  });

  it('an empty list shows the section to nobody', () => {
    expect(settingsSectionsFor('7', diagnosticsMembersFrom('')).some((section) => section.headerKey === 'Chat.Sentry')).toBe(false);
  });

  it('the diagnostics tab shows its own section header', () => {
    expect(sectionHeaderOf('diagnostics')).toBe('Chat.Sentry');
  });
});
