// The contact's side panel: picture, name, kind, identifier, status and last activity.
import { X } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { useCalendarPreference } from '../../foundation/preferences/calendar';
import { dateLanguage, fullDateTime, parseTime } from '../../foundation/preferences/dateTimes';
import { ContactAvatar } from './ContactAvatar';
import { conversationName, kindLabelKey } from './rules';
import type { ChannelConversation } from './types';

function Field({ label, value }: { label: string; value: string }) {
  return (
    <div className="border-t border-line py-3 dark:border-white/10">
      <dt className="text-xs font-semibold text-ink-3 dark:text-white/50">{label}</dt>
      <dd className="mt-0.5 text-sm break-words">
        <bdi>{value}</bdi>
      </dd>
    </div>
  );
}

export function ContactCard({ conversation, onClose }: { conversation: ChannelConversation; onClose(): void }) {
  const { t, i18n } = useTranslation();
  const showHijri = useCalendarPreference((state) => state.showHijri);
  const name = conversationName(conversation);
  const last = parseTime(conversation.last_message_at);
  return (
    <aside className="flex h-full w-[320px] shrink-0 flex-col border-s border-line bg-white dark:border-white/10 dark:bg-[#1f1f24]" data-testid="contact-card" aria-label={t('Channels.contactInfo')}>
      <div className="flex h-14 items-center justify-between border-b border-line ps-4 pe-2 dark:border-white/10">
        <h2 className="text-sm font-bold">{t('Channels.contactInfo')}</h2>
        <button type="button" onClick={onClose} aria-label={t('Channels.closeContact')} className="rounded-lg p-1.5 text-ink-3 hover:bg-surface-2 dark:hover:bg-white/10">
          <X className="size-5" aria-hidden />
        </button>
      </div>
      <div className="flex flex-col items-center gap-2 px-4 pt-6 pb-4 text-center">
        <ContactAvatar name={name} url={conversation.contact_avatar_url} kind={conversation.channel_kind} size={88} />
        <p className="text-base font-bold"><bdi>{name}</bdi></p>
        <p className="text-xs text-ink-3 dark:text-white/55">{t(kindLabelKey(conversation.channel_kind))}</p>
      </div>
      <dl className="px-4">
        {conversation.external_contact_id && <Field label={t(conversation.channel_kind === 'email' ? 'Channels.email' : 'Channels.identifier')} value={conversation.external_contact_id} />}
        <Field label={t('Channels.statusLabel')} value={t(`Channels.convStatus.${conversation.status ?? 'open'}`)} />
        {last && <Field label={t('Channels.lastActive')} value={fullDateTime(last, dateLanguage(i18n.language), showHijri)} />}
      </dl>
    </aside>
  );
}
