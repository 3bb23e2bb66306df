export const SIGN_IN_PATHS = [
  '/auth/login', '/auth/login/admin', '/auth/signup', '/auth/forgot-password', '/auth/reset-password',
  '/auth/verify-email', '/auth/verify-invitation', '/auth/v', '/auth/select-account', '/auth/create-password',
];
export const WORKSPACE_PATHS = ['/workspaces/select-account', '/workspaces/create-account'];
export const ADMIN_PATHS = ['/admin/home', '/admin/workspaces', '/admin/server-errors', '/admin/profile'];
export const PUBLIC_PREFIXES = ['/qr/upload', '/video-chat/share/session'];

export const LOGIN_PATH = '/auth/login';
export const SELECT_ACCOUNT_PATH = '/workspaces/select-account';
export const chatPath = (domain: string) => `/w/${domain}/chat`;
