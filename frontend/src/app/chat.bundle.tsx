// Route bundle of the chat route: the conversations, with the desktop area's settings dialog
// behind the user bar.
import { lazy, Suspense } from 'react';
import { SettingsDialogSlot } from '../conversations/list/settingsSlot';
import { ChatRoute as ConversationsRoute } from '../conversations/pane/ChatRoute';
import { registerGroupModals } from '../conversations/list/groupModals';
import { registerRecordModals } from '../conversations/records';

// The member card, the case view and the group deletion that conversations open (they load when first opened).
registerRecordModals();
registerGroupModals();

// The dialog (tabs, appearance, language) loads when first opened: it is not part of the route's start.
const LazySettingsDialog = lazy(() => import('../desktop/settings/SettingsDialog').then((module) => ({ default: module.SettingsDialog })));

function SettingsDialog({ onClose }: { onClose(): void }) {
  return (
    <Suspense fallback={null}>
      <LazySettingsDialog onClose={onClose} />
    </Suspense>
  );
}

export function ChatRoute() {
  return (
    <SettingsDialogSlot.Provider value={SettingsDialog}>
      <ConversationsRoute />
    </SettingsDialogSlot.Provider>
  );
}
