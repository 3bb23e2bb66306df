// The conversation model: records, rules, queries and cache operations that every chat view shares.
export * from './types';
export * from './kinds';
export * from './keys';
export * from './order';
export * from './timeline';
export * from './queries/chatLists';
export * from './queries/chatDetails';
export * from './queries/chatLabels';
export * from './queries/timeline';
export * from './queries/members';
export * from './cache/timelineCache';
export * from './cache/listCache';
export * from './cache/sessionCounters';
export { mapConversationEntry, conversationsOf, isConversationOnline } from './cache/listEdits';
export { newTempMessageId } from './cache/timelineEdits';
