// Route bundle of the profile route: the workspace page until the profile view exists.
export { WorkspaceHome as ProfileRoute } from './WorkspaceHome';
