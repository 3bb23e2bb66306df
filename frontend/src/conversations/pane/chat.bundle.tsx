// The chat route's bundle: the chat view with the inputs of the page address.
import { useMemo } from 'react';
import { useLocation } from 'react-router';
import { inputsFromAddress } from '../list/chatViewInputs';
import { ChatView } from './ChatView';

export function ChatRoute() {
  const { search } = useLocation();
  // The address is read once, when the view is first shown.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const inputs = useMemo(() => inputsFromAddress(search), []);
  return <ChatView inputs={inputs} />;
}
