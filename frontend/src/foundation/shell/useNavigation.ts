import { useMemo } from 'react';
import { useLocation, useNavigate, useSearchParams } from 'react-router';
import { parseQuery, toSearch } from './query';

export function useNavigation() {
  const navigate = useNavigate();
  const location = useLocation();
  const [, setSearchParams] = useSearchParams();
  return useMemo(
    () => ({
      pathname: location.pathname,
      query: parseQuery(location.search),
      push: (path: string) => navigate(path),
      replace: (path: string) => navigate(path, { replace: true }),
      back: () => navigate(-1),
      forward: () => navigate(1),
      refresh: () => window.location.reload(),
      openInNewWindow: (path: string, query: Record<string, unknown> = {}) => window.open(`${path}${toSearch(query)}`, '_blank', 'noopener'),
      setQuery: (values: Record<string, unknown>) =>
        setSearchParams((current) => {
          const next = new URLSearchParams(current);
          for (const [key, value] of Object.entries(values)) {
            if (value === undefined || value === null) next.delete(key);
            else next.set(key, typeof value === 'object' ? JSON.stringify(value) : String(value));
          }
          return next;
        }),
    }),
    [navigate, location, setSearchParams],
  );
}
