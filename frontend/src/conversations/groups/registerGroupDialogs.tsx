// Puts the group, role and invitation dialogs on the modal host. Their code and texts load
// when one is first opened; until then only these few lines are part of the chat route.
import { lazy, Suspense, type ComponentType } from 'react';
import { i18n } from '../../foundation/i18n/i18n';
import { registerModal } from '../../foundation/shell/ModalHost';
import { categoryOfModalId } from './groupForm';
import { ADD_MEMBERS_PREFIX, CHAT_SETTINGS_MODAL, CREATE_GROUP_MODAL, EDIT_GROUP_PREFIX, INVITE_MODAL } from './modalIds';

async function withTexts<T>(load: Promise<{ default: T }>): Promise<{ default: T }> {
  const [{ groupDialogTexts }, module] = await Promise.all([import('./texts'), load]);
  for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', groupDialogTexts[language], true, true);
  return module;
}

const GroupForm: ComponentType<{ id: string; groupId?: string; label?: { id: string; name: string } }> = lazy(() => withTexts(import('./GroupFormDialog')));
const ChatSettings: ComponentType<{ id: string }> = lazy(() => withTexts(import('./ChatSettingsDialog')));
const Invite: ComponentType<{ id: string }> = lazy(() => withTexts(import('./InviteDialog')));
const AddMembers: ComponentType<{ id: string; chatId: string }> = lazy(() => withTexts(import('./AddMembersDialog')));

const suspended = (node: React.ReactNode) => <Suspense fallback={null}>{node}</Suspense>;

let registered = false;

export function registerGroupDialogs(): void {
  if (registered) return;
  registered = true;
  registerModal({
    matches: (id) => id === CREATE_GROUP_MODAL || id.startsWith(`${CREATE_GROUP_MODAL}?`),
    render: (id) => suspended(<GroupForm id={id} label={categoryOfModalId(id)} />),
  });
  registerModal({
    matches: (id) => id.startsWith(EDIT_GROUP_PREFIX) && id.length > EDIT_GROUP_PREFIX.length,
    // The group id is what follows the last underscore.
    render: (id) => suspended(<GroupForm id={id} groupId={id.slice(id.lastIndexOf('_') + 1)} />),
  });
  registerModal({ matches: (id) => id === CHAT_SETTINGS_MODAL, render: (id) => suspended(<ChatSettings id={id} />) });
  registerModal({ matches: (id) => id === INVITE_MODAL, render: (id) => suspended(<Invite id={id} />) });
  registerModal({
    matches: (id) => id.startsWith(ADD_MEMBERS_PREFIX) && id.length > ADD_MEMBERS_PREFIX.length,
    render: (id) => suspended(<AddMembers id={id} chatId={id.slice(ADD_MEMBERS_PREFIX.length)} />),
  });
}
