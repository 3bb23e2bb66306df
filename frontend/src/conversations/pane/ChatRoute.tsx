// The chat route: the chat view with the inputs of the page address.
import { useLocation } from 'react-router';
import { useState } from 'react';
import { inputsFromAddress } from '../list';
import { ChatView } from './ChatView';

export function ChatRoute() {
  const { search } = useLocation();
  // The address is read once, when the view is first shown.
  const [inputs] = useState(() => inputsFromAddress(search));
  return <ChatView inputs={inputs} />;
}
