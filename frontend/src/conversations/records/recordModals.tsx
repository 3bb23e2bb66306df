// The member card and the case view on the modal host. Their code and texts load when one is
// first opened, so the chat route's start carries only these few lines.
import { lazy, Suspense, type ComponentType } from 'react';
import { i18n } from '../../foundation/i18n/i18n';
import { registerModal } from '../../foundation/shell/ModalHost';
import { CASE_VIEW_PREFIX, MEMBER_CARD_PREFIX, recordIdOf } from './ids';

async function withTexts<T>(load: Promise<{ default: T }>): Promise<{ default: T }> {
  const [{ recordTexts }, module] = await Promise.all([import('./texts'), load]);
  for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', recordTexts[language], true, false);
  return module;
}

const LazyMemberCard: ComponentType<{ id: string; memberId: string }> = lazy(() => withTexts(import('./MemberCard')));
const LazyCaseView: ComponentType<{ id: string; caseId: string }> = lazy(() => withTexts(import('./CaseView')));

let registered = false;

/** Registers both dialogs; safe to call more than once. */
export function registerRecordModals(): void {
  if (registered) return;
  registered = true;
  registerModal({
    matches: (id) => recordIdOf(id, MEMBER_CARD_PREFIX) !== undefined,
    render: (id) => (
      <Suspense fallback={null}>
        <LazyMemberCard id={id} memberId={recordIdOf(id, MEMBER_CARD_PREFIX)!} />
      </Suspense>
    ),
  });
  registerModal({
    matches: (id) => recordIdOf(id, CASE_VIEW_PREFIX) !== undefined,
    render: (id) => (
      <Suspense fallback={null}>
        <LazyCaseView id={id} caseId={recordIdOf(id, CASE_VIEW_PREFIX)!} />
      </Suspense>
    ),
  });
}
