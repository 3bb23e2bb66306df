import { memo } from 'react';
import { useTranslation } from 'react-i18next';
import { messageHtml, withEditedMark } from './content';
import './messageContent.css';

/** The sanitised body, followed by "(edited)" when the message was changed. */
export const MessageContent = memo(function MessageContent({ content, edited }: { content: string | undefined; edited: boolean }) {
  const { t } = useTranslation();
  const body = messageHtml(content);
  const html = edited ? withEditedMark(body, t('Chat.edited')) : body;
  if (!html) return null;
  return <div className="kv-message-content text-ink dark:text-zinc-100" dangerouslySetInnerHTML={{ __html: html }} />;
});
