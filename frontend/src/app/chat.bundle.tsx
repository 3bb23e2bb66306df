// Route bundle of the chat route: the conversations, with the desktop area's settings dialog
// and update panel behind the user bar.
import { lazy, Suspense } from 'react';
import { SettingsDialogSlot, UpdatePanelSlot } from '../conversations/list/settingsSlot';
import { ChatRoute as ConversationsRoute } from '../conversations/pane/ChatRoute';
import { registerGroupModals } from '../conversations/list/groupModals';
import { registerRecordModals } from '../conversations/records';
import { UpdatePanelArea, type UpdatePanelHandle } from '../desktop/update';
import { wireCalls } from './callWiring';

// The member card, the case view and the group deletion that conversations open (they load when first opened).
registerRecordModals();
registerGroupModals();
wireCalls();

// The dialog (tabs, appearance, language) loads when first opened: it is not part of the route's start.
const LazySettingsDialog = lazy(() => import('../desktop/settings/SettingsDialog').then((module) => ({ default: module.SettingsDialog })));

function SettingsDialog({ onClose, update }: { onClose(): void; update?: unknown }) {
  return (
    <Suspense fallback={null}>
      <LazySettingsDialog onClose={onClose} update={update as UpdatePanelHandle | undefined} />
    </Suspense>
  );
}

export function ChatRoute() {
  return (
    <SettingsDialogSlot.Provider value={SettingsDialog}>
      <UpdatePanelSlot.Provider value={UpdatePanelArea}>
        <ConversationsRoute />
      </UpdatePanelSlot.Provider>
    </SettingsDialogSlot.Provider>
  );
}
