// The one line of text a reply quote shows: what the replied message reads as, without its markup.
import { plainTextOf } from '../model/plainText';
import { hasMarkup, markdownToHtml } from './content';

/** Composer markup is read as it is; anything else is Markdown and is rendered before it is read. */
export function replyText(content: string | null | undefined): string {
  if (!content) return '';
  return plainTextOf(hasMarkup(content) ? content : markdownToHtml(content)).replace(/\s+/g, ' ').trim();
}
