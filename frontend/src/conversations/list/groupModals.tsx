// The group dialogs on the modal host; their code and texts load when one is first opened.
import { lazy, Suspense, type ComponentType } from 'react';
import { i18n } from '../../foundation/i18n/i18n';
import { registerModal } from '../../foundation/shell/ModalHost';
import { registerGroupDialogs } from '../groups';

export const GROUP_DELETE_PREFIX = 'chat_group_delete_';

async function withTexts<T>(load: Promise<{ default: T }>): Promise<{ default: T }> {
  const [{ groupTexts }, module] = await Promise.all([import('./groupTexts'), load]);
  for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', groupTexts[language], true, false);
  return module;
}

const LazyDeleteGroupDialog: ComponentType<{ id: string; groupId: string }> = lazy(() => withTexts(import('./DeleteGroupDialog')));

let registered = false;

export function registerGroupModals(): void {
  if (registered) return;
  registered = true;
  // Create and edit, Chat Settings, the invitation and the member picker.
  registerGroupDialogs();
  registerModal({
    matches: (id) => id.startsWith(GROUP_DELETE_PREFIX) && id.length > GROUP_DELETE_PREFIX.length,
    render: (id) => (
      <Suspense fallback={null}>
        <LazyDeleteGroupDialog id={id} groupId={id.slice(GROUP_DELETE_PREFIX.length)} />
      </Suspense>
    ),
  });
}
