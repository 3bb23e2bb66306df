import { Check, X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { passwordChecklist } from './passwordPolicy';

export function PasswordChecklist({ password, confirmation }: { password: string; confirmation: string }) {
  const { t } = useTranslation();
  const lines = passwordChecklist(password).map((item) => ({ text: t(item.key), met: item.met }));
  if (confirmation !== '') lines.push({ text: t('auth.passwordsMatch'), met: password !== '' && password === confirmation });
  return (
    <ul className="space-y-1.5 rounded-xl bg-surface-2 p-3.5 text-[13px]" data-testid="password-checklist" aria-live="polite">
      {lines.map((line) => (
        <li key={line.text} className={`flex items-center gap-2 ${line.met ? 'text-emerald-700' : 'text-rose-600'}`} data-met={line.met}>
          {line.met ? <Check className="size-4 shrink-0" aria-hidden /> : <X className="size-4 shrink-0" aria-hidden />}
          <span>{line.text}</span>
        </li>
      ))}
    </ul>
  );
}
