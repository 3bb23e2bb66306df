import { create } from 'zustand';
import { readJson, StorageKeys, writeText } from '../foundation/preferences/localStore';

export interface WorkspaceAccount {
  id: string | number;
  name?: string;
  domain?: string;
  type?: 'legal' | 'business' | string;
  [key: string]: unknown;
}

function stored(): WorkspaceAccount | null {
  const value = readJson<WorkspaceAccount | null>(StorageKeys.workspace);
  return value && typeof value === 'object' && 'id' in value ? value : null;
}

interface WorkspaceState {
  workspace: WorkspaceAccount | null;
  setWorkspace(account: WorkspaceAccount | null): void;
}

export const useWorkspaceStore = create<WorkspaceState>((set) => ({
  workspace: stored(),
  setWorkspace(account) {
    // Cleared is the JSON text "null", not a missing key.
    writeText(StorageKeys.workspace, JSON.stringify(account ?? null));
    set({ workspace: account ?? null });
  },
}));

if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.key === StorageKeys.workspace || event.key === null) useWorkspaceStore.setState({ workspace: stored() });
  });
}

export const useWorkspace = () => useWorkspaceStore((state) => state.workspace);
export const setWorkspace = (account: WorkspaceAccount | null) => useWorkspaceStore.getState().setWorkspace(account);
