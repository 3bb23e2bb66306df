import type { AreaTexts } from '../../foundation/i18n/textTree';

// "Update failed launch" names what can stop a new build from starting on this
// host: a Linux desktop runs the window on WebKitGTK, and there is no SmartScreen.
export const updateTexts: AreaTexts = {
  en: {
    Chat: {
      Checking: 'Checking...',
      Update: 'Update',
      'available!': 'available!',
      'Up to date': 'Up to date',
      'Check failed': 'Check failed',
      'Starting download': 'Starting download...',
      'Download failed': 'Download failed',
      Downloading: 'Downloading',
      'Download complete! Installing': 'Download complete! Installing...',
      'Update installed! App will restart': 'Update installed! App will restart...',
      'Installation failed': 'Installation failed',
      'Installation error': 'Installation error',
      'An error happend': 'An error happend',
      'Update download failed reason': "Couldn't download the update. Check your internet connection and try again.",
      'Update install failed reason':
        "Couldn't install the update. Close the app and run it as administrator, or download the new version manually from the website.",
      'Update failed permission':
        "Couldn't install the update due to permissions. Close the app and run it as administrator, or install the app per-user, then try again.",
      'Update failed launch':
        "Files were updated but the new version couldn't launch — it may be blocked by antivirus or a security policy, or WebKitGTK is missing. Allow the app or install WebKitGTK, then try again.",
      'Update failed missing file': 'The update file is missing. Please download the update again, then try once more.',
      'Tap to retry': 'Tap to retry',
      'Downloading update': 'Downloading update...',
      'New version available': 'New version available',
      'Download it now!': 'Download it now!',
      'Current App Version': 'App Version: ',
      'Check update': 'Check for Updates',
      'Update to ': 'Update to ',
      'App Version': 'App Version',
      closeBanner: 'Dismiss',
      bannerSeparator: ', ',
      appVersionDesktopOnly: 'Updates are checked and installed by the desktop app.',
    },
  },
  ar: {
    Chat: {
      Checking: 'جارٍ التحقق...',
      Update: 'التحديث',
      'available!': 'متاح!',
      'Up to date': 'التطبيق محدَّث',
      'Check failed': 'تعذّر التحقق',
      'Starting download': 'جارٍ بدء التنزيل...',
      'Download failed': 'فشل التنزيل',
      Downloading: 'جارٍ التنزيل',
      'Download complete! Installing': 'اكتمل التنزيل! جارٍ التثبيت...',
      'Update installed! App will restart': 'تم تثبيت التحديث! سيُعاد تشغيل التطبيق...',
      'Installation failed': 'فشل التثبيت',
      'Installation error': 'خطأ في التثبيت',
      'An error happend': 'حدث خطأ',
      'Update download failed reason': 'تعذّر تنزيل التحديث. تحقّق من اتصالك بالإنترنت ثم حاول مرة أخرى.',
      'Update install failed reason':
        'تعذّر تثبيت التحديث. أغلق التطبيق وشغّله بصلاحيات المسؤول، أو نزّل الإصدار الجديد يدويًا من الموقع.',
      'Update failed permission':
        'تعذّر تثبيت التحديث بسبب الصلاحيات. أغلق التطبيق وشغّله بصلاحيات المسؤول، أو ثبّته لمستخدمك فقط، ثم حاول مرة أخرى.',
      'Update failed launch':
        'تم تحديث الملفات لكن تعذّر تشغيل الإصدار الجديد — ربما منعه برنامج مكافحة الفيروسات أو سياسة أمان، أو أن WebKitGTK غير مثبّت. اسمح للتطبيق أو ثبّت WebKitGTK ثم حاول مرة أخرى.',
      'Update failed missing file': 'ملف التحديث غير موجود. نزّل التحديث مرة أخرى ثم أعد المحاولة.',
      'Tap to retry': 'انقر لإعادة المحاولة',
      'Downloading update': 'جارٍ تنزيل التحديث...',
      'New version available': 'يتوفر إصدار جديد',
      'Download it now!': 'نزّله الآن!',
      'Current App Version': 'إصدار التطبيق: ',
      'Check update': 'التحقق من التحديثات',
      'Update to ': 'التحديث إلى ',
      'App Version': 'إصدار التطبيق',
      closeBanner: 'إغلاق',
      bannerSeparator: '، ',
      appVersionDesktopOnly: 'يتحقق تطبيق سطح المكتب من التحديثات ويثبّتها.',
    },
  },
};
