export const ListId = {
  chatsList: 'chatsList',
  chatsListDropdown: 'chatsListDropdown',
  allThreadsList: 'allThreadsList',
  threadsList: 'threadsList',
  threadsDropdown: 'threadsDropdown',
  recentChats: 'recentChats',
  groupsList: 'groupsList',
  groupsMentions: 'groupsMentions',
  casesChatsList: 'casesChatsList',
  chatMessages: 'chatMessages',
  openChat: 'openChat',
  smsMessages: 'smsMessages',
  chatMembers: 'chatMembers',
  membersMentions: 'membersMentions',
  membersDropdown: 'membersDropdown',
  chatRolesIndex: 'chatRolesIndex',
  chatLabelsIndex: 'chatLabelsIndex',
  notifications: 'notifications',
  leaveRequestsIndex: 'leaveRequestsIndex',
  defaultCurrency: 'defaultCurrency',
  tasksIndex: 'tasksIndex',
  casesIndex: 'casesIndex',
  clientsIndex: 'clientsIndex',
  teamIndex: 'teamIndex',
  eventsIndex: 'eventsIndex',
  filesIndex: 'filesIndex',
} as const;

export type ListIdValue = (typeof ListId)[keyof typeof ListId];

/** The filter of one list: page-address parameters named "<listId>_<name>", prefix removed. */
export function listFilter(listId: string, search: string | URLSearchParams): Record<string, string> {
  const params = typeof search === 'string' ? new URLSearchParams(search) : search;
  const prefix = `${listId}_`;
  const filter: Record<string, string> = {};
  params.forEach((value, name) => {
    if (name.startsWith(prefix) && name.length > prefix.length) filter[name.slice(prefix.length)] = value;
  });
  return filter;
}

/** The cache key of a filtered list: the registry text, the list kind and the filter as JSON text. */
export function listKey(keyText: string, listId: string, filter: Record<string, string>): [string, string, string] {
  return [keyText, listId, JSON.stringify(filter)];
}
