// Views of the workspace area.
export { WorkspaceHome as ChatRoute, WorkspaceHome as ProfileRoute } from './WorkspaceHome';
