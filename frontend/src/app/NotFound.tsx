import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { useSession } from '../session/session';
import { sessionErrorFacts } from '../session/sessionStatus';
import { useWorkspace } from '../session/workspaceStore';
import { notFoundTarget } from './guardRules';

export const NOT_FOUND_REDIRECT_MS = 3000;

const startCase = (text: string) => text.replace(/\b\p{L}/gu, (letter) => letter.toUpperCase());
const sentenceCase = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export function NotFound() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { status, error } = useSession();
  const workspace = useWorkspace();

  useEffect(() => {
    document.title = `${startCase(t('general.appName'))} | ${startCase(t('general.pageNotFound'))}`;
  }, [t]);

  const facts = sessionErrorFacts(error);
  const target = status === 'loading' ? undefined : notFoundTarget({ status, ...facts, workspaceDomain: workspace?.domain });
  useEffect(() => {
    if (!target) return;
    const timer = setTimeout(() => navigate(target), NOT_FOUND_REDIRECT_MS);
    return () => clearTimeout(timer);
  }, [target, navigate]);

  return (
    <div className="flex min-h-full items-center justify-center p-8">
      <p className="text-xl font-semibold text-ink-2">{`${sentenceCase(t('general.pageNotFound'))} - 404`}</p>
    </div>
  );
}
