import { PreferenceNames, writeCookie } from '../foundation/preferences/cookies';

export const AuthPortal = { unset: '-', customer: 'mwc', administrator: 'mwa' } as const;

/** This build always works as the workspace-customer portal. */
export const currentAuthPortal = () => AuthPortal.customer;

export const markSignedIn = () => writeCookie(PreferenceNames.authPortal, AuthPortal.customer);
export const setShowAuthSkeleton = (value: boolean) => writeCookie(PreferenceNames.showAuthSkeleton, value ? 'true' : 'false');
