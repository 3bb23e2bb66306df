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
const BLOCKS = new Set(['P', 'LI', 'UL', 'OL', 'BLOCKQUOTE', 'PRE', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'TD', 'TH', 'DIV']);

/**
 * Classes the renderer's own rules need. Anything else could name one of the app's utility
 * classes ("fixed inset-0 z-50") and draw outside the message.
 */
const ALLOWED_CLASSES = new Set(['mention', 'custom-mention', 'composer-checklist']);
const CODE_LANGUAGE_CLASS = /^language-[a-z0-9+#_-]{1,32}$/i;

export function allowedClasses(value: string): string {
  return value
    .split(/\s+/)
    .filter((name) => ALLOWED_CLASSES.has(name) || CODE_LANGUAGE_CLASS.test(name))
    .join(' ');
}

/** A plain colour: hex, or rgb()/hsl() of numbers; nothing that could call url() or var(). */
const PLAIN_COLOR = /^(#[0-9a-f]{3,8}|(?:rgb|hsl)a?\(\s*[\d.]+(?:deg|%)?\s*(?:[,\s/]\s*[\d.]+%?\s*){2,3}\)|[a-z]{3,20})$/i;
const ROLE_COLOR_STYLE = /^\s*--chat-role-color\s*:\s*([^;]*?)\s*;?\s*$/i;

/**
 * The only style a message keeps is the role colour the composer writes on a mention span,
 * rewritten from the checked colour. Null drops the attribute.
 */
export function allowedStyle(element: Element, value: string): string | null {
  if (element.tagName !== 'SPAN' || !(element.getAttribute('class') ?? '').split(/\s+/).includes('mention')) return null;
  const color = ROLE_COLOR_STYLE.exec(value)?.[1] ?? '';
  return PLAIN_COLOR.test(color) ? `--chat-role-color: ${color}` : null;
}

/** Links leave the app in a new browsing context that cannot reach back into it. */
function hardenElements(purifier: Purifier): Purifier {
  purifier.addHook('uponSanitizeAttribute', (node, data) => {
    if (data.attrName === 'class') {
      data.attrValue = allowedClasses(data.attrValue);
      if (data.attrValue === '') data.keepAttr = false;
    } else if (data.attrName === 'style') {
      const style = allowedStyle(node as Element, data.attrValue);
      if (style === null) data.keepAttr = false;
      else data.attrValue = style;
    }
  });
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

/** Least recently used first out: a text drawn again moves to the back. */
export function createRenderCache(render: (text: string) => string, limit: number) {
  const rendered = new Map<string, string>();
  return {
    get(content: string | null | undefined): string {
      const text = content ?? '';
      const hit = rendered.get(text);
      if (hit !== undefined) {
        rendered.delete(text);
        rendered.set(text, hit);
        return hit;
      }
      const html = render(text);
      rendered.set(text, html);
      if (rendered.size > limit) rendered.delete(rendered.keys().next().value as string);
      return html;
    },
    get size(): number {
      return rendered.size;
    },
  };
}

// Rows are unmounted and drawn again while scrolling; the same content is parsed once.
const CACHE_LIMIT = 800;
const renderCache = createRenderCache(renderMessageContent, CACHE_LIMIT);

export function messageHtml(content: string | null | undefined): string {
  return renderCache.get(content);
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const escapeText = (text: string) => text.replace(/[&<>"']/g, (char) => ESCAPES[char]);

/** Puts the edited marker at the end of the last paragraph, so it reads as part of the text. */
export function withEditedMark(html: string, label: string): string {
  const mark = `<span class="kv-edited-mark">${escapeText(label)}</span>`;
  const lastParagraph = /<\/p>\s*$/;
  return lastParagraph.test(html) ? html.replace(lastParagraph, `${mark}</p>`) : `${html}${mark}`;
}
