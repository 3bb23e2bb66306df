// The public face of calls: the call button (for the headers of task threads and the task
// view) and the layer that carries the active call. Both load on first use; livekit-client
// comes only with an active call.
import { lazy, Suspense, type ComponentType } from 'react';
import { i18n } from '../foundation/i18n/i18n';
import { useActiveCall } from './activeCall';
import type { CallButtonProps } from './CallButton';

export type { CallButtonProps } from './CallButton';
export type { CallTask } from './types';

let textsAdded: Promise<void> | undefined;
/** The call texts join the language tables once, before any call view draws. */
function withTexts<T>(load: Promise<T>): Promise<T> {
  textsAdded ??= import('./texts').then(({ callTexts }) => {
    for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', callTexts[language], true, false);
  });
  return Promise.all([textsAdded, load]).then(([, module]) => module);
}

const LazyButton: ComponentType<CallButtonProps> = lazy(() => withTexts(import('./CallButton').then((m) => ({ default: m.CallButton }))));
const LazySession = lazy(() => withTexts(import('./CallSession')));

/** The call button of a conversation (and task); nothing while its code loads. */
export function CallButton(props: CallButtonProps) {
  return (
    <Suspense fallback={null}>
      <LazyButton {...props} />
    </Suspense>
  );
}

/** The session of the call whose window is open on screen (not minimized), or null. */
export function useOpenCallSession(): string | null {
  return useActiveCall((s) => (s.call && !s.minimized ? s.call.sessionId : null));
}

/** Mounted once in the workspace area: the room, the call window and the widget of the active call. */
export function CallLayer() {
  const active = useActiveCall((s) => s.call !== null);
  if (!active) return null;
  return (
    <Suspense fallback={null}>
      <LazySession />
    </Suspense>
  );
}
