// The chat route: the chat view with the inputs of the page address, and the address kept in step
// with the conversation on screen (reload, copied address and Back all show the same one).
import { useLocation, useNavigate, useNavigationType } from 'react-router';
import { useEffect, useState } from 'react';
import { activeIdsOf, addressFor, inputsFromAddress, shownAddress } from '../list';
import { useActiveConversation } from '../model/activeConversation';
import type { ConversationChatType } from '../model';
import { ChatView } from './ChatView';

const TIMELINE_TYPES: readonly string[] = ['chat', 'groups', 'group-threads', 'cases', 'cases-threads'];

export function ChatRoute() {
  const { search } = useLocation();
  const navigate = useNavigate();
  const navigationType = useNavigationType();
  // The view takes its inputs once, when it is first shown; later changes come through the store.
  const [inputs] = useState(() => inputsFromAddress(search));
  const shown = useActiveConversation((state) => JSON.stringify([shownAddress(state), state.activeSMSChatId]));

  // Back and Forward: the address names the conversation again.
  useEffect(() => {
    if (navigationType !== 'POP') return;
    const next = inputsFromAddress(search);
    const ids = activeIdsOf(next);
    // A thread's address opens its parent's section with the thread in the parent's place.
    if (ids.currentChatContent === 'group-threads') ids.currentChatContent = 'groups';
    if (ids.currentChatContent === 'cases-threads') ids.currentChatContent = 'cases';
    const store = useActiveConversation.getState();
    store.apply(ids);
    const type = next.chatType;
    if (type && TIMELINE_TYPES.includes(type) && !new URLSearchParams(search).get('chatId')) store.select(type as ConversationChatType, null);
  }, [search, navigationType]);

  // The conversation on screen: the address says it. A first conversation replaces the bare
  // address; every later one is a step Back can return to.
  useEffect(() => {
    const next = addressFor(useActiveConversation.getState(), search);
    if (next === null) return;
    navigate({ search: next }, { replace: !new URLSearchParams(search).get('chatId') });
  }, [shown, search, navigate]);

  return <ChatView inputs={inputs} />;
}
