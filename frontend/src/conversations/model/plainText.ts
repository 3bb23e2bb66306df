// Plain text of message markup: line breaks after line-break, paragraph and block elements.
const BLOCKS = new Set(['BR', 'P', 'DIV', 'LI', 'UL', 'OL', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE', 'TABLE', 'TR', 'SECTION', 'ARTICLE', 'HEADER', 'FOOTER', 'HR', 'DL', 'DT', 'DD', 'FIGURE', 'NAV', 'ASIDE', 'ADDRESS', 'FORM', 'FIELDSET', 'MAIN']);
const SKIPPED = new Set(['SCRIPT', 'STYLE', 'TEMPLATE']);

function collect(node: Node, out: string[]): void {
  if (node.nodeType === 3) {
    out.push(node.nodeValue ?? '');
    return;
  }
  if (node.nodeType !== 1 && node.nodeType !== 11 && node.nodeType !== 9) return;
  const name = node.nodeType === 1 ? (node as Element).tagName.toUpperCase() : '';
  if (SKIPPED.has(name)) return;
  node.childNodes.forEach((child) => collect(child, out));
  if (BLOCKS.has(name)) out.push('\n');
}

const ENTITIES: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", nbsp: '\u00a0' };

/** Without a DOM (tests in Node, workers) a tag-stripping reading of the same rule. */
function fallback(content: string): string {
  return content
    .replace(/<(script|style|template)\b[\s\S]*?<\/\1\s*>/gi, '')
    .replace(/<br\s*\/?>/gi, '\n')
    .replace(/<\/(p|div|li|ul|ol|h[1-6]|blockquote|pre|table|tr|section|article|header|footer|dl|dt|dd|figure|nav|aside|address|form|fieldset|main)\s*>/gi, '\n')
    .replace(/<hr\s*\/?>/gi, '\n')
    .replace(/<[^>]*>/g, '')
    .replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (_, name: string) => ENTITIES[name]);
}

// Parsing a document per call is the costly part, and the same markup is asked for again and
// again (a list row's preview on every redraw of the list): answers are kept for recent markup.
const CACHE_LIMIT = 500;
const cache = new Map<string, string>();

function parsed(content: string): string {
  const doc = new DOMParser().parseFromString(content, 'text/html');
  const out: string[] = [];
  collect(doc.body, out);
  return out.join('').trim();
}

export function plainTextOf(content: string | null | undefined): string {
  if (!content) return '';
  if (typeof DOMParser === 'undefined') return fallback(content).trim();
  const known = cache.get(content);
  if (known !== undefined) return known;
  const text = parsed(content);
  // Oldest first out: a Map keeps insertion order.
  if (cache.size >= CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
  cache.set(content, text);
  return text;
}
