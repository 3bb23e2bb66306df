import { ADMIN_PATHS, chatPath, LOGIN_PATH, PUBLIC_PREFIXES, SELECT_ACCOUNT_PATH, SIGN_IN_PATHS, WORKSPACE_PATHS } from './paths';
import type { SessionStatus } from '../session/sessionStatus';

export interface GuardInput {
  path: string;
  status: SessionStatus;
  invalidWorkspace: boolean;
  signedOutByError: boolean;
  hasCachedSession: boolean;
  workspaceDomain: string | undefined;
}

export interface GuardDecision {
  redirect?: string;
  overlay?: 'loading' | 'error';
}

const STAY_ON_INVALID_WORKSPACE = ['/auth/create-password', '/auth/v', '/auth/verify-email', '/auth/reset-password'];
const SIGNED_IN_MAY_STAY = ['/auth/create-password', '/auth/v'];

export function classifyPath(path: string) {
  return {
    signIn: SIGN_IN_PATHS.includes(path),
    workspace: WORKSPACE_PATHS.includes(path),
    admin: ADMIN_PATHS.includes(path),
    root: path === '/' || path === '',
    public: PUBLIC_PREFIXES.some((prefix) => path.startsWith(prefix)),
  };
}

/** Where the session says the member belongs, and which overlay covers the view. */
export function decideGuard(input: GuardInput): GuardDecision {
  const kind = classifyPath(input.path);
  const signedOut = input.status === 'unauthenticated' || input.signedOutByError;
  const signedIn = input.status === 'authenticated';
  const decision: GuardDecision = {};

  if (kind.public) {
    // no redirect
  } else if (input.invalidWorkspace) {
    if (!kind.workspace && !STAY_ON_INVALID_WORKSPACE.includes(input.path)) decision.redirect = SELECT_ACCOUNT_PATH;
  } else if (signedOut) {
    if (!kind.signIn) decision.redirect = LOGIN_PATH;
  } else if (signedIn && (kind.signIn || kind.admin || kind.root) && !SIGNED_IN_MAY_STAY.includes(input.path)) {
    if (input.workspaceDomain) decision.redirect = chatPath(input.workspaceDomain);
    else if (!kind.workspace) decision.redirect = SELECT_ACCOUNT_PATH;
  }

  if (input.status === 'loading' && !input.hasCachedSession && !kind.signIn) decision.overlay = 'loading';
  else if (
    input.status === 'error' &&
    !input.hasCachedSession &&
    !input.invalidWorkspace &&
    !input.signedOutByError &&
    !kind.signIn &&
    !kind.public &&
    !kind.workspace
  ) {
    decision.overlay = 'error';
  }
  return decision;
}

/** Where the not-found view sends the member once the session is known. */
export function notFoundTarget(input: { status: SessionStatus; invalidWorkspace: boolean; signedOutByError?: boolean; workspaceDomain: string | undefined }): string | undefined {
  if (input.invalidWorkspace) return SELECT_ACCOUNT_PATH;
  // An ended sign-in (440 and the sign-in error codes) counts as signed out here too.
  if (input.status === 'unauthenticated' || input.signedOutByError) return LOGIN_PATH;
  if (input.status === 'authenticated') return input.workspaceDomain ? chatPath(input.workspaceDomain) : SELECT_ACCOUNT_PATH;
  return undefined;
}
