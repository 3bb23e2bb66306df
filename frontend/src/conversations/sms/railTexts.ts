// The SMS section button's texts: the only SMS texts the chat route needs before the inbox loads.
import type { AreaTexts } from '../../foundation/i18n/textTree';

export const smsRailTexts: AreaTexts = {
  en: { SMS: { sectionButton: 'SMS', sectionName: 'SMS Messages', unreadSms: '{{count}} unread SMS' } },
  ar: { SMS: { sectionButton: 'الرسائل', sectionName: 'الرسائل النصية', unreadSms: '{{count}} رسالة نصية غير مقروءة' } },
};
