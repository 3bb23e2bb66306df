// Route bundle of the sign-in views; the frame shows the desktop host's version.
import { AppVersion } from '../desktop/AppVersion';
import { AuthLayout as SessionAuthLayout } from '../session/AuthLayout';

export { LoginPage } from '../session/pages/LoginPage';
export { ForgotPasswordPage } from '../session/pages/ForgotPasswordPage';
export { ResetPasswordPage } from '../session/pages/ResetPasswordPage';
export { VerifyEmail } from '../session/pages/VerifyEmail';
export { VerifyInvitation } from '../session/pages/VerifyInvitation';
export { CreatePasswordPage } from '../session/pages/CreatePasswordPage';

export function AuthLayout() {
  return <SessionAuthLayout version={<AppVersion />} />;
}
