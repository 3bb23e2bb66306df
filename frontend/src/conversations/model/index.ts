// The conversation model: records, rules, and one module per resource (its requests, cache edits
// and writes) that every chat view shares.
export * from './types';
export * from './kinds';
export * from './keys';
export * from './order';
export * from './timeline';
export * from './chatLists';
export * from './conversationDetails';
export * from './messageTimeline';
export * from './categories';
export * from './recentChats';
export * from './lookups';
export * from './readState';
export * from './writeResults';
export * from './cache/sessionCounters';
export { mapConversationEntry, conversationsOf, isConversationOnline, type MemberEntry } from './cache/listEdits';
export { newTempMessageId } from './cache/timelineEdits';
export * from '../../foundation/ui/nameColor';
export * from './plainText';
export * from './normalise';
export * from './activeConversation';
export * from './jumpTarget';
export * from './reorder';
export * from './checklist';
