// The section button's label: part of the chat route's start, unlike the inbox's texts.
import type { AreaTexts } from '../../foundation/i18n/textTree';

export const channelsRailTexts: AreaTexts = {
  en: { Chat: { Channels: { title: 'Channels', unread: '{{count}} unread in channels' } } },
  ar: { Chat: { Channels: { title: 'القنوات', unread: '{{count}} غير مقروءة في القنوات' } } },
};
