// Route bundle of the workspace account chooser.
export { WorkspacesLayout } from './WorkspacesLayout';
export { SelectAccount } from './SelectAccount';
