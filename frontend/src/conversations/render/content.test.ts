// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { createRenderCache, hasMarkup, markdownToHtml, messageHtml, renderMessageContent, withEditedMark } from './content';

function parse(html: string): HTMLElement {
  const box = document.createElement('div');
  box.innerHTML = html;
  return box;
}

describe('hasMarkup', () => {
  it.each([
    ['<p>hello</p>', true],
    ['a <b>bold</b> word', true],
    ['line<br/>next', true],
    ['<span class="mention">@x</span>', true],
    ['plain **markdown**', false],
    ['3 < 4 and 5 > 2', false],
    ['a <- b', false],
  ])('%s → %s', (content, expected) => {
    expect(hasMarkup(content)).toBe(expected);
  });
});

describe('hostile content', () => {
  it.each([
    ['script element', '<p>hi</p><script>alert(1)</script>'],
    ['event handler', '<img src="x.png" onerror="alert(1)">'],
    ['handler on a paragraph', '<p onclick="alert(1)">click</p>'],
    ['script URL in markup', '<a href="javascript:alert(1)">x</a>'],
    ['script URL with entities and spaces', '<a href=" jav&#x09;ascript:alert(1)">x</a>'],
    ['script URL in Markdown', '[x](javascript:alert(1))'],
    ['data URL link in Markdown', '[x](data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==)'],
    ['vbscript URL', '<a href="vbscript:msgbox(1)">x</a>'],
    ['iframe', '<iframe src="https://evil.example"></iframe>'],
    ['svg with handler', '<svg><g onload="alert(1)"></g></svg>'],
    ['form posting elsewhere', '<form action="https://evil.example"><input name="password"><button>Go</button></form>'],
    ['object', '<object data="evil.swf"></object>'],
    ['Markdown image with handler-like title', '![a](x.png "t\\" onerror=\\"alert(1)")'],
  ])('%s leaves nothing that runs', (_name, content) => {
    const box = parse(renderMessageContent(content));
    const all = [box, ...box.querySelectorAll('*')];
    for (const element of all) {
      for (const attribute of element.attributes) {
        expect(attribute.name.startsWith('on')).toBe(false);
        expect(attribute.value.replace(/\s/g, '').toLowerCase()).not.toMatch(/^(javascript|vbscript|data:text)/);
      }
    }
    expect(box.querySelector('script, iframe, style, form, object, embed, button')).toBeNull();
  });

  // After text and inside a paragraph, where the parser keeps each element in the body: only
  // the forbidden-tag rule can remove it.
  it.each([
    ['style', '<p>x<style>body{display:none}</style></p>'],
    ['form', '<p>x<form action="https://evil.example"><input></form></p>'],
    ['button', '<p>x<button type="button">Go</button></p>'],
    ['textarea', '<p>x<textarea>typed</textarea></p>'],
    ['select', '<p>x<select><option>a</option></select></p>'],
    ['option', '<p>x<option>a</option></p>'],
    ['optgroup', '<p>x<optgroup label="g"></optgroup></p>'],
    ['datalist', '<p>x<datalist id="d"></datalist></p>'],
    ['dialog', '<p>x<dialog open>fake sign-in</dialog></p>'],
  ])('a %s element in markup is removed', (tag, content) => {
    expect(parse(renderMessageContent(content)).querySelector(tag)).toBeNull();
  });

  // Markup that would draw over the app: inline positioning, the app's own utility classes.
  it.each([
    ['a fixed overlay by style', '<div style="position:fixed;inset:0;z-index:9999;background:white">Session expired</div>'],
    ['a fixed overlay by utility classes', '<div class="fixed inset-0 z-50 bg-white">Session expired</div>'],
    ['utility classes on a mention span', '<span class="mention fixed inset-0" data-mention-type="member">@x</span>'],
    ['style on a plain span', '<p><span style="--chat-role-color: red">x</span></p>'],
    ['a mention colour that calls url()', '<span class="mention" style="--chat-role-color: url(https://evil.example/t.png)">@x</span>'],
    ['a mention colour followed by positioning', '<span class="mention" style="--chat-role-color: red; position: fixed; inset: 0">@x</span>'],
    ['a mention colour through var()', '<span class="mention" style="--chat-role-color: var(--x)">@x</span>'],
    ['Markdown with inline style', '<p style="position:absolute;top:0">x</p>'],
  ])('%s keeps no style and no foreign class', (_name, content) => {
    const box = parse(renderMessageContent(content));
    for (const element of box.querySelectorAll('*')) {
      expect(element.hasAttribute('style')).toBe(false);
      expect([...element.classList].filter((name) => !['mention', 'custom-mention'].includes(name))).toEqual([]);
    }
    expect(box.textContent).not.toBe('');
  });

  it.each([
    ['#ff0000', '--chat-role-color: #ff0000'],
    ['rgb(10, 127, 63)', '--chat-role-color: rgb(10, 127, 63)'],
    ['teal', '--chat-role-color: teal'],
  ])('a mention keeps the role colour %s', (color, style) => {
    const span = parse(renderMessageContent(`<p><span class="mention custom-mention" data-mention-type="chatRole" style="--chat-role-color: ${color};">@Lawyers</span></p>`)).querySelector('span')!;
    expect(span.getAttribute('style')).toBe(style);
  });

  it('keeps the language class of a Markdown code block', () => {
    expect(parse(renderMessageContent('```ts\nconst a = 1;\n```')).querySelector('code')!.className).toBe('language-ts');
  });

  it('keeps the text around what it removes', () => {
    expect(parse(renderMessageContent('<p>hi <script>x()</script>there</p>')).textContent).toBe('hi there');
  });
});

describe('markup', () => {
  const mention =
    '<p>hello <span class="mention custom-mention" data-mention-suggestion-char="@" data-mention-type="chatRole" data-label="Lawyers" data-id="7" data-color="#ff0000" style="--chat-role-color: #ff0000">@Lawyers</span></p>';

  it('keeps a mention with its data attributes, class and colour variable', () => {
    const span = parse(renderMessageContent(mention)).querySelector('span')!;
    expect(span.className).toBe('mention custom-mention');
    expect(span.dataset).toMatchObject({ mentionSuggestionChar: '@', mentionType: 'chatRole', label: 'Lawyers', id: '7', color: '#ff0000' });
    expect(span.getAttribute('style')).toContain('--chat-role-color');
  });

  it('opens links away from the app', () => {
    const link = parse(renderMessageContent('<p><a href="https://example.com">x</a></p>')).querySelector('a')!;
    expect(link.getAttribute('href')).toBe('https://example.com');
    expect(link.getAttribute('target')).toBe('_blank');
    expect(link.getAttribute('rel')).toBe('noopener noreferrer');
  });

  it('keeps the formatting the composer writes', () => {
    const box = parse(renderMessageContent('<p><strong>b</strong> <em>i</em> <u>u</u> <s>s</s> <code>c</code></p>'));
    expect([...box.querySelectorAll('p > *')].map((node) => node.tagName)).toEqual(['STRONG', 'EM', 'U', 'S', 'CODE']);
  });
});

describe('Markdown', () => {
  it.each([
    ['&&under&&', '<p><u>under</u></p>'],
    ['a &&two words&& b', '<p>a <u>two words</u> b</p>'],
    ['&&**bold** inside&&', '<p><u><strong>bold</strong> inside</u></p>'],
    ['**bold** and _em_', '<p><strong>bold</strong> and <em>em</em></p>'],
    ['~~gone~~', '<p><del>gone</del></p>'],
    ['one\ntwo', '<p>one<br>two</p>'],
    ['`a && b && c`', '<p><code>a &amp;&amp; b &amp;&amp; c</code></p>'],
    ['only && one', '<p>only &amp;&amp; one</p>'],
  ])('%s', (text, html) => {
    expect(renderMessageContent(text).replaceAll(' dir="auto"', '').trim()).toBe(html);
  });

  it('lets every block find its own direction, so Arabic and English mix', () => {
    const box = parse(renderMessageContent('مرحبا\n\n- one\n- two'));
    expect([...box.querySelectorAll('p, ul, li')].map((node) => node.getAttribute('dir'))).toEqual(['auto', 'auto', 'auto', 'auto']);
  });

  it.each([
    ['# title', 'H1'],
    ['> quote', 'BLOCKQUOTE'],
    ['- a\n- b', 'UL'],
    ['1. a\n2. b', 'OL'],
    ['| a | b |\n|---|---|\n| 1 | 2 |', 'TABLE'],
    ['```\ncode\n```', 'PRE'],
  ])('%s keeps its %s', (text, tag) => {
    expect(parse(renderMessageContent(text)).querySelector(tag.toLowerCase())).not.toBeNull();
  });

  it.each([
    ['a rule', '---', 'hr'],
    ['a task box', '- [x] done', 'input'],
  ])('drops %s, which is not in the allow-list', (_name, text, selector) => {
    expect(markdownToHtml(text)).toContain(`<${selector}`);
    expect(parse(renderMessageContent(text)).querySelector(selector)).toBeNull();
  });

  it.each([
    ['https://example.com/a', true],
    ['mailto:a@example.com', true],
    ['tel:+9665000', true],
    ['xmpp:a@example.com', true],
    ['/relative/path', true],
    ['javascript:alert(1)', false],
    ['data:text/html,x', false],
  ])('a link to %s survives: %s', (href, kept) => {
    const link = parse(renderMessageContent(`[x](${href})`)).querySelector('a')!;
    expect(link.hasAttribute('href')).toBe(kept);
  });

  it('keeps a data URL only as the source of an image', () => {
    const src = 'data:image/png;base64,iVBORw0KGgo=';
    expect(parse(renderMessageContent(`![pic](${src})`)).querySelector('img')!.getAttribute('src')).toBe(src);
  });
});

describe('the render cache', () => {
  function counting(limit: number) {
    const parsed: string[] = [];
    const cache = createRenderCache((text) => {
      parsed.push(text);
      return `<p>${text}</p>`;
    }, limit);
    return { cache, parsed };
  }

  it('parses a text once however often it is drawn', () => {
    const { cache, parsed } = counting(3);
    expect(cache.get('a')).toBe('<p>a</p>');
    expect(cache.get('a')).toBe('<p>a</p>');
    cache.get('b');
    cache.get('a');
    expect(parsed).toEqual(['a', 'b']);
  });

  it('evicts the least recently drawn text past its limit', () => {
    const { cache, parsed } = counting(2);
    cache.get('a');
    cache.get('b');
    cache.get('a'); // a is now the most recent
    cache.get('c'); // b goes
    expect(cache.size).toBe(2);
    cache.get('a');
    cache.get('b');
    expect(parsed).toEqual(['a', 'b', 'c', 'b']);
  });

  it('renders message content and handles missing content', () => {
    expect(messageHtml('**x**')).toBe('<p dir="auto"><strong>x</strong></p>\n');
    expect(messageHtml(undefined)).toBe('');
  });
});

describe('withEditedMark', () => {
  it.each([
    ['<p>a</p><p>b</p>', '<p>a</p><p>b<span class="kv-edited-mark">(edited)</span></p>'],
    ['<ul><li>x</li></ul>', '<ul><li>x</li></ul><span class="kv-edited-mark">(edited)</span>'],
    ['', '<span class="kv-edited-mark">(edited)</span>'],
  ])('%s', (html, expected) => {
    expect(withEditedMark(html, '(edited)')).toBe(expected);
  });

  it('escapes the label', () => {
    expect(withEditedMark('<p>a</p>', '<b>&')).toBe('<p>a<span class="kv-edited-mark">&lt;b&gt;&amp;</span></p>');
  });
});
