// Route bundle of the chat route: the conversations, with the desktop area's settings dialog
// behind the user bar.
import { SettingsDialogSlot } from '../conversations/list/settingsSlot';
import { ChatRoute as ConversationsRoute } from '../conversations/pane/ChatRoute';
import { SettingsDialog } from '../desktop/settings/SettingsDialog';

export function ChatRoute() {
  return (
    <SettingsDialogSlot.Provider value={SettingsDialog}>
      <ConversationsRoute />
    </SettingsDialogSlot.Provider>
  );
}
