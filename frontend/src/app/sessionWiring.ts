// How the session reaches the realtime layer without either importing the other: the connection
// follows the chosen workspace, and leaving a workspace stops it. The member's remembered reads
// go with the workspace too, or another member or workspace would see its badges cleared.
import { queryClient } from '../foundation/query/queryClient';
import { disconnectRealtime } from '../realtime/connection';
import { setRealtimeWorkspace } from '../realtime/target';
import { onWorkspaceExit } from '../session/exitHooks';
import { useWorkspaceStore } from '../session/workspaceStore';

let wired = false;

// The conversation model comes with the workspace's views and the sign-in view does not carry it:
// reached through a dynamic import the first time, then directly, so forgetting keeps its place
// among the reads that follow.
let readState: typeof import('../conversations/model/readState') | undefined;
const forgetReads = () => {
  if (readState) return readState.forgetLocalReads(queryClient);
  void import('../conversations/model/readState').then((module) => {
    readState = module;
    module.forgetLocalReads(queryClient);
  });
};

export function wireSessionToRealtime(): void {
  if (wired) return;
  wired = true;
  let workspaceId = useWorkspaceStore.getState().workspace?.id;
  setRealtimeWorkspace(workspaceId);
  useWorkspaceStore.subscribe((state) => {
    setRealtimeWorkspace(state.workspace?.id);
    if (state.workspace?.id !== workspaceId) forgetReads();
    workspaceId = state.workspace?.id;
  });
  onWorkspaceExit(disconnectRealtime);
  onWorkspaceExit(forgetReads);
}
