// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { atMentionSections, slashMentionSections } from './mentionItems';

describe('mention menus', () => {
  const members = Array.from({ length: 7 }, (_, index) => ({ id: index + 1, name: `Sara Ali ${index + 1}` }));
  const roles = [
    { id: 'r2', name: 'Partners', color: '#f00', order: 2 },
    { id: 'r1', name: 'Paralegal', order: 1 },
  ];
  it.each([
    ['an empty query shows five members, everyone and the roles by order', '', [['members', 5], ['everyone', 1], ['roles', 2]], ['r1', 'r2']],
    ['white space in names is ignored', 'saraali3', [['members', 1]], []],
    ['matching is case-insensitive and finds everyone', 'EVERY', [['everyone', 1]], []],
    ['roles match by name', 'part', [['roles', 1]], ['r2']],
    ['no match leaves no section', 'zzz', [], []],
  ])('%s', (_case, query, shape, roleIds) => {
    const sections = atMentionSections(query, members, roles);
    expect(sections.map((section) => [section.key, section.items.length])).toEqual(shape);
    expect(sections.find((section) => section.key === 'roles')?.items.map((item) => item.id) ?? []).toEqual(roleIds);
  });

  it('names the case section by the kind of office and keeps the client type', () => {
    const clients = [{ id: 1, name: 'Acme', type: 'company' }];
    expect(slashMentionSections(clients, [{ id: 9, name: 'Case' }], false).map((section) => section.title)).toEqual(['CLIENTS', 'PROJECTS']);
    expect(slashMentionSections(clients, [], true)).toEqual([{ key: 'clients', title: 'CLIENTS', items: [{ type: 'client', id: '1', label: 'Acme', clientType: 'company' }] }]);
  });
});
