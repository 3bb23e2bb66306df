import { lazy, Suspense } from 'react';
import { createBrowserRouter, Navigate, type RouteObject } from 'react-router';
import { Guard } from './Guard';
import { NotFound } from './NotFound';
import { RootRoute } from './RootRoute';

const RouteLoader = lazy(() => import('./routes-loader'));

export function RouteLoading() {
  return (
    <Suspense fallback={<div className="fixed inset-0 bg-surface-2" />}>
      <RouteLoader />
    </Suspense>
  );
}

const auth = () => import('./auth.bundle');
const authPages = () => import('./authPages.bundle');
const workspaces = () => import('../session/workspaces.bundle');
const profile = () => import('./profile.bundle');
const chat = () => import('./chat.bundle');
// The workspace frame (modal host, calls, refreshers) loads with the first workspace route.
const workspaceLayout = () => import('./WorkspaceLayout');

export const routes: RouteObject[] = [
  {
    path: '/',
    element: <RootRoute />,
    HydrateFallback: RouteLoading,
    children: [
      {
        element: <Guard />,
        children: [
          {
            path: 'workspaces',
            lazy: async () => ({ Component: (await workspaces()).WorkspacesLayout }),
            children: [
              { path: 'select-account', lazy: async () => ({ Component: (await workspaces()).SelectAccount }) },
              { path: 'create-account', element: <Navigate to="/workspaces/select-account" replace /> },
            ],
          },
          {
            path: 'auth',
            lazy: async () => ({ Component: (await auth()).AuthLayout }),
            children: [
              { path: 'login', lazy: async () => ({ Component: (await auth()).LoginPage }) },
              { path: 'signup', element: <Navigate to="/auth/login" replace /> },
              { path: 'forgot-password', lazy: async () => ({ Component: (await authPages()).ForgotPasswordPage }) },
              { path: 'reset-password', lazy: async () => ({ Component: (await authPages()).ResetPasswordPage }) },
              { path: 'verify-email', lazy: async () => ({ Component: (await authPages()).VerifyEmail }) },
              { path: 'verify-invitation', lazy: async () => ({ Component: (await authPages()).VerifyInvitation }) },
              { path: 'v', lazy: async () => ({ Component: (await authPages()).VerifyInvitation }) },
              { path: 'create-password', lazy: async () => ({ Component: (await authPages()).CreatePasswordPage }) },
            ],
          },
          {
            path: 'w/:workspaceDomain/',
            lazy: async () => ({ Component: (await workspaceLayout()).WorkspaceLayout }),
            children: [
              { path: 'chat', lazy: async () => ({ Component: (await chat()).ChatRoute }) },
              { path: 'profile', lazy: async () => ({ Component: (await profile()).ProfileRoute }) },
            ],
          },
          { path: '/', element: null },
        ],
      },
      { path: '*', element: <NotFound /> },
    ],
  },
];

export const createAppRouter = () => createBrowserRouter(routes);
