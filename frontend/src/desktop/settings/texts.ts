import type { AreaTexts } from '../../foundation/i18n/textTree';

export const settingsTexts: AreaTexts = {
  en: {
    Chat: {
      Online: 'Online',
      'User Settings': 'User Settings',
      'My Profile': 'My Profile',
      'App Settings': 'App Settings',
      Appearance: 'Appearance',
      Account: 'Account',
      'My Accounts': 'My Accounts',
      Logout: 'Logout',
      Profile: 'Profile',
      closeSettings: 'Close settings',
      loggingOut: 'Logging out...',
    },
  },
  ar: {
    Chat: {
      Online: 'متصل',
      'User Settings': 'إعدادات المستخدم',
      'My Profile': 'ملفي الشخصي',
      'App Settings': 'إعدادات التطبيق',
      Appearance: 'المظهر',
      Account: 'الحساب',
      'My Accounts': 'حساباتي',
      Logout: 'تسجيل الخروج',
      Profile: 'الملف الشخصي',
      closeSettings: 'إغلاق الإعدادات',
      loggingOut: 'جارٍ تسجيل الخروج...',
    },
  },
};
