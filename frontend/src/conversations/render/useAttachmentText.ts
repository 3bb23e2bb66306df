import { useEffect, useState } from 'react';
import type { MessageAttachment } from '../model/types';
import { readAttachmentText } from './fileAccess';
import { nonBlankLines } from './textPreview';

export type TextState = { status: 'loading' } | { status: 'error' } | { status: 'ready'; lines: string[] };

/** The non-blank lines of a text attachment, fetched (or read) once per drawn row. */
export function useAttachmentText(attachment: MessageAttachment): TextState {
  const [state, setState] = useState<TextState>({ status: 'loading' });
  useEffect(() => {
    let live = true;
    setState({ status: 'loading' });
    readAttachmentText(attachment).then(
      (text) => live && setState({ status: 'ready', lines: nonBlankLines(text) }),
      (error: unknown) => {
        console.warn('Text attachment could not be read:', error);
        if (live) setState({ status: 'error' });
      },
    );
    return () => {
      live = false;
    };
  }, [attachment]);
  return state;
}
