// Route bundle of the sign-in views.
export { AuthLayout } from './AuthLayout';
export { LoginPage } from './pages/LoginPage';
export { ForgotPasswordPage } from './pages/ForgotPasswordPage';
export { ResetPasswordPage } from './pages/ResetPasswordPage';
export { VerifyEmail } from './pages/VerifyEmail';
export { VerifyInvitation } from './pages/VerifyInvitation';
export { CreatePasswordPage } from './pages/CreatePasswordPage';
