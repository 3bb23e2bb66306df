// The composer's editor: shared by sending, editing a message and a new thread's first message.
import type { Editor } from '@tiptap/core';
import { useEditor } from '@tiptap/react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { pasteAction } from '../markup/paste';
import { createSuggestionBridge, type SuggestionBridge } from '../mentions/suggestionBridge';
import { hashStartsChecklist, type ComposerKeyHandlers } from './composerKeys';
import { composerExtensions } from './extensions';

export interface ComposerEditorOptions {
  placeholder: string;
  /** "@" menu: off in private conversations. */
  atMentions: boolean;
  /** "/" menu: task threads, members allowed to update tasks. */
  slashMentions: boolean;
  /** Checklist mode and checklist items: task threads, members allowed to update tasks, not while editing. */
  checklist: boolean;
  initialContent?: string;
  onSubmit: () => void;
  /** Files pasted or dropped into the editor. */
  onFiles: (files: File[]) => void;
}

export interface ComposerEditor {
  editor: Editor | null;
  bridge: SuggestionBridge;
  checklistMode: boolean;
  setChecklistMode: (on: boolean) => void;
}

function insertPlainText(editor: Editor, text: string): void {
  const lines = text.replace(/\r\n?/g, '\n').split('\n');
  const content = lines.flatMap((line, index) => [...(index > 0 ? [{ type: 'hardBreak' }] : []), ...(line ? [{ type: 'text', text: line }] : [])]);
  if (content.length > 0) editor.chain().focus().insertContent(content).scrollIntoView().run();
}

export function useComposerEditor(options: ComposerEditorOptions): ComposerEditor {
  const latest = useRef(options);
  latest.current = options;
  const [checklistMode, setChecklistModeState] = useState(false);
  const modeRef = useRef(false);
  const setChecklistMode = (on: boolean) => {
    modeRef.current = on;
    setChecklistModeState(on);
  };
  const setMode = useRef(setChecklistMode);
  setMode.current = setChecklistMode;

  const bridge = useMemo(() => createSuggestionBridge(), []);
  const handlers = useMemo<ComposerKeyHandlers>(
    () => ({
      menuOpen: () => bridge.isMenuOpen(),
      checklistAllowed: () => latest.current.checklist,
      checklistMode: () => modeRef.current,
      setChecklistMode: (on) => setMode.current(on),
      send: () => latest.current.onSubmit(),
    }),
    [bridge],
  );

  const editorRef = useRef<Editor | null>(null);
  const editor = useEditor(
    {
      immediatelyRender: true,
      shouldRerenderOnTransaction: false,
      autofocus: 'end',
      content: options.initialContent ?? '',
      extensions: composerExtensions({
        placeholder: () => latest.current.placeholder,
        suggestions: [bridge.options('@', () => latest.current.atMentions), bridge.options('/', () => latest.current.slashMentions)],
        checklist: options.checklist,
        handlers,
      }),
      editorProps: {
        attributes: { class: 'composer-editor', role: 'textbox', 'aria-multiline': 'true', 'aria-label': options.placeholder, 'data-testid': 'composer-editor' },
        handleTextInput: (_view, _from, _to, text): boolean => {
          const current: Editor | null = editorRef.current;
          return current ? hashStartsChecklist(text, handlers, current) : false;
        },
        handlePaste: (_view, event) => {
          const current = editorRef.current;
          const clipboard = event.clipboardData;
          if (!current || !clipboard) return false;
          const text = clipboard.getData('text/plain');
          if (text) {
            const action = pasteAction([text]);
            if (action.kind === 'file') latest.current.onFiles([action.file]);
            else if (action.kind === 'link')
              current
                .chain()
                .focus()
                .insertContent([{ type: 'text', text: action.url, marks: [{ type: 'link', attrs: { href: action.url } }] }])
                .unsetMark('link')
                .run();
            else insertPlainText(current, action.text);
            return true;
          }
          const files = Array.from(clipboard.files);
          if (files.length > 0) {
            latest.current.onFiles(files);
            return true;
          }
          return false;
        },
        handleDrop: (_view, event) => {
          const files = Array.from(event.dataTransfer?.files ?? []);
          if (files.length === 0) return false;
          event.preventDefault();
          latest.current.onFiles(files);
          return true;
        },
      },
    },
    [options.checklist],
  );
  editorRef.current = editor;

  // Escape ends checklist mode and must not also close a surrounding dialog, whose own listener sits
  // on the document: this one, on the window and capturing, hears the key first.
  useEffect(() => {
    if (!checklistMode || !editor) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape' || bridge.isMenuOpen() || !(event.target instanceof Node) || !editor.view.dom.contains(event.target)) return;
      event.stopPropagation();
      event.preventDefault();
      setMode.current(false);
    };
    window.addEventListener('keydown', onKey, { capture: true });
    return () => window.removeEventListener('keydown', onKey, { capture: true });
  }, [checklistMode, editor, bridge]);

  return { editor, bridge, checklistMode, setChecklistMode };
}
