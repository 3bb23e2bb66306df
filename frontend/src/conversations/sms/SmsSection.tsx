// The SMS inbox in the chat view: access states, the link view, or the groups and the open group.
// Loaded with its texts when the section is first opened.
import * as Dialog from '@radix-ui/react-dialog';
import { ShieldOff, Users, X } from 'lucide-react';
import { useEffect, useMemo } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { i18n } from '../../foundation/i18n/i18n';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { useConnectionStatus } from '../../realtime/useRealtime';
import { useSession } from '../../session/session';
import { useActiveConversation } from '../model/activeConversation';
import { useSmsRelayState } from '../live/smsRelayState';
import { registerSmsRecordModals } from './records/smsRecordModals';
import { useSmsDevices } from './queries';
import { allowedGroups, groupById, inboxState, sectionLook, type SmsGroup, type SmsSessionFields } from './rules';
import { SmsGroupList } from './SmsGroupList';
import { SmsGroupPane } from './SmsGroupPane';
import { SmsLinkView } from './SmsLinkView';
import { smsTexts } from './texts';
import { useQrTimer } from './useQrTimer';

for (const language of ['en', 'ar'] as const) i18n.addResourceBundle(language, 'translation', smsTexts[language], true, false);
registerSmsRecordModals();

function Notice({ icon: Icon, text, testId }: { icon: typeof Users; text: string; testId: string }) {
  return (
    <div className="flex h-full flex-1 flex-col items-center justify-center gap-3 p-8 text-center text-ink-3 dark:text-white/60" data-testid={testId}>
      <Icon className="size-10" aria-hidden />
      <p className="max-w-sm text-sm font-medium">{text}</p>
    </div>
  );
}

export function QrDialog() {
  const { t } = useTranslation();
  const open = useSmsRelayState((state) => state.qrDialogOpen);
  const close = () => {
    useSmsRelayState.getState().setQrDialogOpen(false);
    useSmsRelayState.getState().setQrValue(null);
  };
  return (
    <Dialog.Root open={open} onOpenChange={(next) => !next && close()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/40" />
        <Dialog.Content dir={i18n.dir()} aria-describedby={undefined} data-testid="sms-qr-dialog" className="fixed start-1/2 top-1/2 z-50 w-[min(94vw,760px)] -translate-y-1/2 rounded-2xl bg-surface-2 shadow-2xl ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#1f1f24] dark:text-white">
          <div className="flex h-12 items-center justify-between border-b border-line ps-5 pe-3 dark:border-white/10">
            <Dialog.Title className="text-sm font-bold">{t('SMS.SMS Syncronization')}</Dialog.Title>
            <Dialog.Close aria-label={t('SMS.Cancel')} className="rounded-lg p-1.5 text-ink-3 hover:bg-white dark:hover:bg-white/10">
              <X className="size-5" />
            </Dialog.Close>
          </div>
          <SmsLinkView mayLink />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

export default function SmsSection() {
  const { t } = useTranslation();
  const client = useQueryClient();
  const { session, hasPermission } = useSession();
  const fields = session as SmsSessionFields | undefined;
  const mayView = hasPermission('SMS Mobile Link', ['can_get', 'can_get_private']) === true;
  const state = inboxState(fields, mayView);
  const groups = useMemo(() => allowedGroups(fields), [fields]);
  const seesAll = groups.some((group) => group.category === 'ALL');
  const { isConnected } = useConnectionStatus();
  const linked = !!fields?.sms_is_mobile_linked;
  useQrTimer(state === 'link' || state === 'inbox', isConnected, linked);
  const devices = useSmsDevices(state === 'inbox');
  const look = sectionLook(linked, isConnected, devices.data);
  const chosen = useActiveConversation((s) => s.activeSMSChatId);
  const open = groupById(chosen) && groups.some((group) => group.id === chosen) ? groupById(chosen) : groups[0];

  // The group on screen is the open conversation of the section (no message sound for it).
  useEffect(() => {
    if (open && chosen !== open.id) useActiveConversation.getState().apply({ activeSMSChatId: open.id });
  }, [open, chosen]);

  // Leaving a group refreshes every group's pages.
  useEffect(() => {
    if (!open) return;
    return () => void client.invalidateQueries({ queryKey: [QueryKeys.sms.query] });
  }, [open, client]);

  const onOpen = (group: SmsGroup) => useActiveConversation.getState().apply({ activeSMSChatId: group.id });

  if (state === 'no-permission') return <Notice icon={ShieldOff} text={t('SMS.noPermission')} testId="sms-no-permission" />;
  if (state === 'no-groups') return <Notice icon={Users} text={t('SMS.noGroups')} testId="sms-no-groups" />;
  if (state === 'link')
    return (
      <div className="flex h-full min-w-0 flex-1 items-center justify-center overflow-y-auto" data-testid="sms-section">
        <SmsLinkView mayLink={seesAll} />
      </div>
    );
  return (
    <div className="flex h-full min-w-0 flex-1" data-testid="sms-section">
      <SmsGroupList groups={groups} openId={open?.id} counts={fields?.unread_sms_by_category} look={look} seesAll={seesAll} onOpen={onOpen} />
      <main className="flex h-full min-w-0 flex-1">{open && <SmsGroupPane key={open.id} group={open} seesAll={seesAll} />}</main>
      <QrDialog />
    </div>
  );
}
