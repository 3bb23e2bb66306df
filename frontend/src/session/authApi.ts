import { apiClient, Endpoints, type ApiEnvelope } from '../foundation/api';

export interface GoogleProof {
  codeVerifier: string;
  redirectUri: string;
}

export interface SignInResult {
  isDeviceVerified?: boolean;
  isEmailAddressVerified?: boolean;
  verificationToken?: string;
  emailAddress?: string;
}

/** A 2xx answer whose envelope says false fails with its message or the fallback. */
async function call<T>(request: Promise<{ data: ApiEnvelope<T> }>, fallback: string): Promise<ApiEnvelope<T>> {
  const envelope = (await request).data;
  if (!envelope?.status) throw new Error(envelope?.message || fallback);
  return envelope;
}

export const authApi = {
  signIn: (body: { email: string; password: string; turnstile_token: string }) =>
    call<SignInResult>(apiClient.post(Endpoints.POST_SIGNIN, body), 'Login failed'),
  /** `proof` comes with a code the desktop window fetched through the system browser itself. */
  google: (code: string, proof?: GoogleProof) =>
    call<SignInResult>(apiClient.post(Endpoints.POST_GOOGLE_AUTH, proof ? { code, code_verifier: proof.codeVerifier, redirect_uri: proof.redirectUri } : { code }), 'Login failed'),
  forgotPassword: (email: string) =>
    call<{ verificationToken?: string }>(apiClient.post(Endpoints.POST_FORGOT_PASSWORD, { email }), 'Forgot password request failed'),
  verifySignInCode: (body: { verificationToken: string; code: string }) =>
    call(apiClient.post(Endpoints.POST_VERIFY_VERIFICATION_TOKEN, body), 'Email verification failed'),
  verifyResetCode: (body: { verificationToken: string; code: string }) =>
    call(apiClient.post(Endpoints.POST_VERIFY_VERIFICATION_OTP, body), 'OTP verification failed'),
  resendCode: (verificationToken: string) =>
    call<{ verificationToken?: string } | null>(apiClient.post(Endpoints.POST_RESEND_VERIFICATION_CODE, { verificationToken }), 'Failed to resend verification code'),
  resetPassword: (body: { newPassword: string; verificationToken: string }) =>
    call(apiClient.patch(Endpoints.PATCH_RESET_PASSWORD, body), 'Reset password request failed'),
  setPassword: (body: { newPassword: string; t: string }) => call(apiClient.patch(Endpoints.PATCH_SET_PASSWORD, body), 'Create password request failed'),
  verifyInvitation: async (t: string) => (await apiClient.post<ApiEnvelope<{ isNewUser?: boolean }>>(Endpoints.TEAM_VERIFY, { t })).data,
  signOut: () => call(apiClient.get(Endpoints.GET_SIGNOUT), 'Signout failed'),
  registerPushToken: (fcmToken: string) => call(apiClient.post(Endpoints.SEND_FCM, { fcmToken }), 'Notification subscription Failed'),
  withdrawPushToken: () => call(apiClient.delete(Endpoints.DELETE_FCM), 'Notification unsubscription failed'),
  workspaces: async () => {
    const envelope = (await apiClient.get<ApiEnvelope<unknown[]>>(Endpoints.GET_WORKSPACES_LIST)).data;
    if (!envelope.status) throw new Error(envelope.message || 'Failed to fetch data');
    return envelope.data ?? [];
  },
};

/** The verification view's address after a sign-in that needs a code. */
export function verifyEmailPath(email: string, token: string, now: number): string {
  return `/auth/verify-email?email=${encodeURIComponent(email)}&token=${encodeURIComponent(token)}&time=${now}`;
}

/** Where a verified code leads. */
export function verificationDestination(callbackUrl: string | null, token: string | null): string {
  if (!callbackUrl) return '/workspaces/select-account';
  return token ? `${callbackUrl}?token=${encodeURIComponent(token)}` : callbackUrl;
}
