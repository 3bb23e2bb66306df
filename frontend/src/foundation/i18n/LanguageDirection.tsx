import type { ReactNode } from 'react';
import { DirectionProvider } from '@radix-ui/react-direction';
import { useTranslation } from 'react-i18next';
import { directionOf, normaliseLanguage } from './language';

/**
 * Gives every overlay of the component library (dialogs, menus, popovers, tooltips, tabs) the
 * interface's direction; without it they lay themselves out left to right whatever the page says.
 */
export function LanguageDirection({ children }: { children: ReactNode }) {
  const { i18n } = useTranslation();
  return <DirectionProvider dir={directionOf(normaliseLanguage(i18n.language))}>{children}</DirectionProvider>;
}
