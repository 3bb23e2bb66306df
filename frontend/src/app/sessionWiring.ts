// How the session reaches the realtime layer without either importing the other: the connection
// follows the chosen workspace, and leaving a workspace stops it.
import { disconnectRealtime } from '../realtime/connection';
import { setRealtimeWorkspace } from '../realtime/target';
import { onWorkspaceExit } from '../session/exitHooks';
import { useWorkspaceStore } from '../session/workspaceStore';

let wired = false;

export function wireSessionToRealtime(): void {
  if (wired) return;
  wired = true;
  setRealtimeWorkspace(useWorkspaceStore.getState().workspace?.id);
  useWorkspaceStore.subscribe((state) => setRealtimeWorkspace(state.workspace?.id));
  onWorkspaceExit(disconnectRealtime);
}
