// Message content to safe HTML: composer markup is sanitised as markup (data attributes kept, so
// mentions keep theirs); anything else is read as Markdown and sanitised with a narrow allow-list.
import DOMPurify, { type Config, type DOMPurify as Purifier } from 'dompurify';
import { Marked, type TokenizerAndRendererExtension, type Tokens } from 'marked';

/** Any opening or closing tag makes the content markup. */
const MARKUP_TAG = /<\/?[a-z][a-z0-9-]*(?:\s[^<>]*)?\/?>/i;

export function hasMarkup(content: string): boolean {
  return MARKUP_TAG.test(content);
}

/** Tags and attributes Markdown output may keep. */
export const MARKDOWN_TAGS = [
  'del', 'u', 'p', 'br', 'strong', 'em', 'code', 'pre', 'blockquote', 'ul', 'ol', 'li',
  'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'a', 'img', 'table', 'thead', 'tbody', 'tr', 'th', 'td', 'span',
];
export const MARKDOWN_ATTRIBUTES = ['href', 'src', 'alt', 'title', 'class', 'id', 'colspan', 'rowspan', 'align', 'style', 'target'];

/**
 * Markup keeps the sanitiser's standard HTML set, except elements that would reach beyond the
 * message: a style sheet restyles the whole app for every reader, and form controls could post
 * typed text elsewhere.
 */
const MARKUP_FORBIDDEN_TAGS = ['style', 'form', 'button', 'textarea', 'select', 'option', 'optgroup', 'datalist', 'dialog'];

const MARKUP_CONFIG: Config = {
  ALLOW_DATA_ATTR: true,
  FORBID_TAGS: MARKUP_FORBIDDEN_TAGS,
  FORBID_ATTR: ['action', 'formaction', 'name', 'autofocus'],
};

const MARKDOWN_CONFIG: Config = {
  ALLOWED_TAGS: MARKDOWN_TAGS,
  ALLOWED_ATTR: MARKDOWN_ATTRIBUTES,
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
};

/** Blocks take their direction from their own first letters: Arabic and English mix in one message. */
const BLOCKS = new Set(['P', 'LI', 'UL', 'OL', 'BLOCKQUOTE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TD', 'TH', 'DIV']);

/** Links leave the app in a new browsing context that cannot reach back into it. */
function hardenElements(purifier: Purifier): Purifier {
  purifier.addHook('afterSanitizeAttributes', (node) => {
    const element = node as Element;
    if (BLOCKS.has(element.tagName) && !element.hasAttribute('dir')) element.setAttribute('dir', 'auto');
    if (element.tagName === 'A' && element.hasAttribute('href')) {
      element.setAttribute('target', '_blank');
      element.setAttribute('rel', 'noopener noreferrer');
    }
    // Checklist boxes in markup are a picture of the state, not a control.
    if (element.tagName === 'INPUT') element.setAttribute('disabled', '');
  });
  return purifier;
}

let purifiers: { markup: Purifier; markdown: Purifier } | null = null;

function getPurifiers() {
  // Separate instances so each keeps its own hooks and configuration (set once: parsing a
  // configuration on every call costs more than sanitising a short message).
  if (!purifiers) {
    const markup = hardenElements(DOMPurify(window));
    const markdown = hardenElements(DOMPurify(window));
    markup.setConfig(MARKUP_CONFIG);
    markdown.setConfig(MARKDOWN_CONFIG);
    purifiers = { markup, markdown };
  }
  return purifiers;
}

export function sanitizeMarkup(html: string): string {
  return getPurifiers().markup.sanitize(html) as string;
}

export function sanitizeMarkdownHtml(html: string): string {
  return getPurifiers().markdown.sanitize(html) as string;
}

interface UnderlineToken extends Tokens.Generic {
  type: 'underline';
  tokens: Tokens.Generic[];
}

/** "&&text&&" is underlined. */
const underline: TokenizerAndRendererExtension = {
  name: 'underline',
  level: 'inline',
  start(source: string) {
    const at = source.indexOf('&&');
    return at < 0 ? undefined : at;
  },
  tokenizer(source: string) {
    const match = /^&&(?!&)([\s\S]+?)&&/.exec(source);
    if (!match) return undefined;
    return { type: 'underline', raw: match[0], tokens: this.lexer.inlineTokens(match[1]) } as UnderlineToken;
  },
  renderer(token) {
    return `<u>${this.parser.parseInline((token as UnderlineToken).tokens)}</u>`;
  },
};

const markdown = new Marked({ gfm: true, breaks: true, extensions: [underline] });

export function markdownToHtml(text: string): string {
  return markdown.parse(text, { async: false }) as string;
}

export function renderMessageContent(content: string): string {
  if (!content) return '';
  return hasMarkup(content) ? sanitizeMarkup(content) : sanitizeMarkdownHtml(markdownToHtml(content));
}

// Rows are unmounted and drawn again while scrolling; the same content is parsed once.
const CACHE_LIMIT = 800;
const rendered = new Map<string, string>();

export function messageHtml(content: string | null | undefined): string {
  const text = content ?? '';
  const hit = rendered.get(text);
  if (hit !== undefined) {
    rendered.delete(text);
    rendered.set(text, hit);
    return hit;
  }
  const html = renderMessageContent(text);
  rendered.set(text, html);
  if (rendered.size > CACHE_LIMIT) rendered.delete(rendered.keys().next().value as string);
  return html;
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const escapeText = (text: string) => text.replace(/[&<>"']/g, (char) => ESCAPES[char]);

/** Puts the edited marker at the end of the last paragraph, so it reads as part of the text. */
export function withEditedMark(html: string, label: string): string {
  const mark = `<span class="kv-edited-mark">${escapeText(label)}</span>`;
  const lastParagraph = /<\/p>\s*$/;
  return lastParagraph.test(html) ? html.replace(lastParagraph, `${mark}</p>`) : `${html}${mark}`;
}
