// Route bundle of the auth pages after the sign-in view: code entry, password recovery, invitations.
export { ForgotPasswordPage } from '../session/pages/ForgotPasswordPage';
export { ResetPasswordPage } from '../session/pages/ResetPasswordPage';
export { VerifyEmail } from '../session/pages/VerifyEmail';
export { VerifyInvitation } from '../session/pages/VerifyInvitation';
export { CreatePasswordPage } from '../session/pages/CreatePasswordPage';
