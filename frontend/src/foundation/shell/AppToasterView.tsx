// Loaded on demand by AppToaster.
import { Toaster } from 'sonner';
import { useTranslation } from 'react-i18next';

export default function AppToasterView() {
  const { t, i18n } = useTranslation();
  const arabic = i18n.language === 'ar';
  return (
    <Toaster
      position={arabic ? 'top-left' : 'top-right'}
      dir={arabic ? 'rtl' : 'ltr'}
      closeButton
      customAriaLabel={t('general.notifications')}
      toastOptions={{
        closeButtonAriaLabel: t('general.close'),
        classNames: {
          toast: '!text-white !text-[13px] !font-medium !border-0',
          success: '!bg-[#2fc998]',
          error: '!bg-[#FE6F87]',
          loading: '!bg-primary',
          info: '!bg-primary',
          warning: '!bg-amber-500',
          closeButton: '!bg-white !text-ink !border-line',
        },
      }}
    />
  );
}
