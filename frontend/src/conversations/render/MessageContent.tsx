import { memo } from 'react';
import { messageHtml, withEditedMark } from './content';
import './messageContent.css';

/** The sanitised body, followed by "(edited)" when the message was changed. */
/** `editedLabel` is the translated "(edited)" for an edited message, empty otherwise. */
export const MessageContent = memo(function MessageContent({ content, editedLabel = '' }: { content: string | undefined; editedLabel?: string }) {
  const body = messageHtml(content);
  const html = editedLabel ? withEditedMark(body, editedLabel) : body;
  if (!html) return null;
  return <div className="kv-message-content text-ink dark:text-zinc-100" dangerouslySetInnerHTML={{ __html: html }} />;
});
