// The workspace the connection serves. The realtime layer does not know the session; app/ keeps
// this in step with the chosen workspace.
import { create } from 'zustand';

export type WorkspaceId = string | number | null | undefined;

export const useRealtimeTarget = create<{ workspaceId: WorkspaceId }>(() => ({ workspaceId: null }));

export const setRealtimeWorkspace = (workspaceId: WorkspaceId) => {
  if (useRealtimeTarget.getState().workspaceId !== workspaceId) useRealtimeTarget.setState({ workspaceId });
};
