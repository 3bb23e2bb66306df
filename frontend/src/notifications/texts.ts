import type { AreaTexts } from '../foundation/i18n/textTree';

export const notificationTexts: AreaTexts = {
  en: {
    Notifications: {
      someone: 'Someone',
      attachment: 'Sent an attachment',
      smsPlace: 'SMS',
      channelPlace: 'Channels',
    },
  },
  ar: {
    Notifications: {
      someone: 'أحد الأعضاء',
      attachment: 'أرسل مرفقًا',
      smsPlace: 'الرسائل النصية',
      channelPlace: 'القنوات',
    },
  },
};
