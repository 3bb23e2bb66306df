// Sign-out: one at a time for the whole page, whichever control asked for it (the rail's
// Account menu, the settings dialog, the chooser). Before the server drops the sign-in, this
// device's push token is withdrawn for the member, so a shared machine stops receiving that
// member's notifications.
import { create } from 'zustand';

export interface SignOutSteps {
  /** Whether the server holds a push token for the signed-in member (the session's has_fcm). */
  hasPushToken(): boolean;
  withdrawPushToken(): Promise<unknown>;
  signOut(): Promise<unknown>;
  /** Shows the progress toast bound to the request. */
  announce(request: Promise<unknown>): void;
  /** Empties the session, stops the workspace's connection, forgets the workspace, writes the cookies. */
  forgetSignedIn(): void;
  /** Drops what belonged to the signed-out identity once nothing shows it any more. */
  forgetIdentityLists(): void;
}

export const useSignOutState = create<{ running: boolean }>(() => ({ running: false }));

export function createSignOut(steps: SignOutSteps) {
  /** `leave` navigates away once signed out (the sign-in view, or the caller's continuation). */
  return async function signOutOnce(leave: () => void): Promise<'signed-out' | 'failed' | 'already-running'> {
    if (useSignOutState.getState().running) return 'already-running';
    useSignOutState.setState({ running: true });
    try {
      if (steps.hasPushToken()) {
        // A failed withdrawal is logged and never keeps the member signed in.
        await steps.withdrawPushToken().catch((error: unknown) => console.warn('Withdrawing the push token failed:', error));
      }
      const request = steps.signOut();
      steps.announce(request);
      try {
        await request;
      } catch {
        // the toast told the member; nothing else changes
        return 'failed';
      }
      steps.forgetSignedIn();
      leave();
      steps.forgetIdentityLists();
      return 'signed-out';
    } finally {
      useSignOutState.setState({ running: false });
    }
  };
}
