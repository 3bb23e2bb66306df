// The one ApiClient of the page.
import { config, isAdministrationHost, setting } from '../config';
import { addApiBreadcrumb, reportApiFailure } from '../errors/reporter';
import { createApiClient } from './apiClient';
import { getDeviceId } from './deviceId';

export const apiClient = createApiClient({
  baseURL: config.API_URL,
  forwardedFor: setting('X_FORWARDED_FOR') || '10.0.0.1',
  getDeviceId,
  administrationHost: () => isAdministrationHost(),
  currentPath: () => window.location.pathname,
  loadDocument: (path) => window.location.assign(path),
  reportFailure: (error, extra) => reportApiFailure(error, { ...extra }),
  breadcrumb: addApiBreadcrumb,
});
