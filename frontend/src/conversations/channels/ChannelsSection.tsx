// The channel inbox in the chat view: the list, the open conversation and the dialogs.
// Loaded with its texts when the section is first opened.
import { Inbox } from 'lucide-react';
import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { i18n } from '../../foundation/i18n/i18n';
import { useActiveConversation } from '../model/activeConversation';
import { AddChannelDialog } from './AddChannelDialog';
import { ChannelFilterDialog } from './ChannelFilterDialog';
import { ConnectedChannelsDialog } from './ConnectedChannelsDialog';
import { ConversationView } from './ConversationView';
import { InboxList } from './InboxList';
import { useInboxState } from './inboxState';
import { channelTexts } from './texts';
import { useInboxData } from './useInboxData';

for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', channelTexts[language], true, false);

export default function ChannelsSection() {
  const { t } = useTranslation();
  const data = useInboxData();
  const openId = useInboxState((state) => state.openId);
  const dialog = useInboxState((state) => state.dialog);
  const setDialog = useInboxState((state) => state.setDialog);
  const open = openId ? data.shown.find((conversation) => String(conversation.id) === openId) : undefined;
  const listSettled = !data.paged.isPending && !data.paged.isFetching;

  // The open conversation closes once the shown list no longer holds it (archived, deleted, filtered away).
  useEffect(() => {
    if (openId && !open && listSettled) useInboxState.getState().open(null);
  }, [openId, open, listSettled]);

  // A conversation on screen is its own ChatType; the inbox alone is "channels".
  const setSection = useActiveConversation((state) => state.setSection);
  useEffect(() => {
    setSection(open ? 'channels-conversation' : 'channels');
  }, [open, setSection]);

  const centre = () => {
    if (open) return <ConversationView key={open.id} conversation={open} />;
    const key = data.channels.isSuccess && !data.channels.data.length ? 'Channels.centreNoChannels' : !data.shown.length ? 'Channels.centreNoConversations' : 'Channels.centreSelect';
    return (
      <div className="m-auto flex flex-col items-center gap-3 p-8 text-center text-ink-3 dark:text-white/55" data-testid="channels-centre">
        <Inbox className="size-10" aria-hidden />
        <p className="max-w-sm text-sm font-medium">{t(key)}</p>
      </div>
    );
  };

  return (
    <>
      <InboxList data={data} />
      <main className="flex h-full min-w-0 flex-1 bg-surface-2 dark:bg-[#18181c]">{centre()}</main>
      {dialog === 'add' && <AddChannelDialog onClose={() => setDialog(null)} />}
      {dialog === 'connected' && <ConnectedChannelsDialog onClose={() => setDialog(null)} />}
      {dialog === 'filter' && <ChannelFilterDialog onClose={() => setDialog(null)} />}
    </>
  );
}
