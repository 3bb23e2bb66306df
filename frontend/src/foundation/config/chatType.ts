export const ChatType = {
  chat: 'chat',
  groups: 'groups',
  groupThreads: 'group-threads',
  cases: 'cases',
  casesThreads: 'cases-threads',
} as const;

export type ChatTypeValue = (typeof ChatType)[keyof typeof ChatType];
