import * as Menu from '@radix-ui/react-dropdown-menu';
import * as Popover from '@radix-ui/react-popover';
import { AudioLines, ChevronDown, History, Maximize2, Phone, X } from 'lucide-react';
import { useRef, useState, type MouseEvent, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { useSession } from '../session/session';
import { Button } from '../foundation/ui/Button';
import { ConfirmDialog } from '../foundation/ui/ConfirmDialog';
import { useActiveCall } from './activeCall';
import { CallAvatar } from './Avatar';
import { HistoryDialog } from './HistoryDialog';
import { useMediaSets } from './mediaSets';
import { useCallTask } from './queries';
import { callPermissions } from './rules';
import type { CallTask, Id } from './types';
import { useCallPresence } from './useCallPresence';
import { useJoinCall } from './useJoinCall';

export interface CallButtonProps {
  chatId: Id | null | undefined;
  taskId?: Id | null;
  /** The task record when the host has it; otherwise it is loaded. */
  task?: CallTask;
  /** The minimized widget's copy: shown whatever the permissions, with a resume control. */
  widget?: boolean;
  /** A click that ended a drag opens nothing. */
  suppressClick?: () => boolean;
}

export function CallButton({ chatId, taskId = null, task, widget = false, suppressClick }: CallButtonProps) {
  const { t, i18n } = useTranslation();
  const dir = i18n.language === 'ar' ? 'rtl' : 'ltr';
  const { session } = useSession();
  const loadedTask = useCallTask(taskId, task);
  const permissions = callPermissions(session, task ?? loadedTask.data);
  const { presence } = useCallPresence(chatId, taskId);
  const active = useActiveCall((s) => s.call);
  const setMinimized = useActiveCall((s) => s.setMinimized);
  const media = useMediaSets();
  const [open, setOpen] = useState(false);
  const [historyOpen, setHistoryOpen] = useState(false);
  // Where focus goes back when the history closes: the control that opened it.
  const historyOpener = useRef<HTMLElement | null>(null);
  const optionsTrigger = useRef<HTMLButtonElement>(null);
  const pillTrigger = useRef<HTMLButtonElement>(null);
  const { join, joining, confirming, answerSwitch } = useJoinCall(chatId ?? '', taskId);

  if (chatId === null || chatId === undefined || chatId === '') return null;
  if (!widget && permissions.reason !== 'ok') return null;

  const people = Object.entries(presence.participants);
  const inThisCall = active !== null && presence.sessionId !== null && active.sessionId === presence.sessionId;
  const mediaFor = () => (inThisCall ? media : null);
  const onTrigger = (event: MouseEvent) => {
    if (suppressClick?.()) event.preventDefault();
  };

  const plain = presence.sessionId === null || people.length === 0;
  const icon = <Phone className="size-[18px]" aria-hidden />;
  const iconClass =
    'inline-flex size-9 items-center justify-center rounded-full text-ink-2 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary disabled:opacity-50 dark:text-white/80 dark:hover:bg-white/10';
  const trigger: ReactNode =
    plain && !widget ? (
      <button
        type="button"
        title={t('Calls.startCall')}
        aria-label={t('Calls.startCall')}
        data-testid="call-button"
        disabled={joining || !permissions.canStart}
        onClick={() => void join()}
        className={iconClass}
      >
        {icon}
      </button>
    ) : (
      <Popover.Trigger asChild>
        {plain ? (
          <button type="button" ref={pillTrigger} data-testid="call-pill" aria-label={t('Calls.voiceChat')} onClick={onTrigger} className={`${iconClass} bg-white shadow-lg dark:bg-[#232328]`}>
            {icon}
          </button>
        ) : (
          <button
            type="button"
            ref={pillTrigger}
            data-testid="call-pill"
            aria-label={`${t('Calls.voiceChat')}: ${t('Calls.participantsInCall', { count: people.length })}`}
            onClick={onTrigger}
            className="inline-flex h-9 items-center gap-2 rounded-full bg-emerald-600 px-2.5 text-white shadow-sm hover:bg-emerald-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary"
          >
            <span className="flex -space-x-2 rtl:space-x-reverse">
              {people.slice(0, 3).map(([identity, p]) => (
                <CallAvatar key={identity} name={p.name} size={24} ring />
              ))}
            </span>
            {people.length > 3 && <span className="text-xs font-semibold">{t('Calls.moreParticipants', { count: people.length - 3 })}</span>}
            <AudioLines className="size-4 animate-pulse" aria-hidden />
          </button>
        )}
      </Popover.Trigger>
    );

  const showHistory = permissions.canViewHistory && taskId !== null;
  // Beside the button: its own action again and the task's recordings, so the history is found
  // without a call running.
  const options = widget ? null : (
    <Menu.Root modal={false} dir={dir}>
      <Menu.Trigger
        ref={optionsTrigger}
        title={t('Calls.callOptions')}
        aria-label={t('Calls.callOptions')}
        data-testid="call-options"
        className="inline-flex h-9 w-5 items-center justify-center rounded-md text-ink-2 hover:bg-surface-2 focus-visible:outline-2 focus-visible:outline-primary data-[state=open]:bg-surface-2 dark:text-white/70 dark:hover:bg-white/10"
      >
        <ChevronDown className="size-3.5" aria-hidden />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content
          align="end"
          sideOffset={6}
          collisionPadding={12}
          data-testid="call-options-menu"
          // The history dialog takes the focus it opens with; the trigger gets it back when it closes.
          onCloseAutoFocus={(event) => historyOpener.current && event.preventDefault()}
          className="z-[60] min-w-[190px] overflow-hidden rounded-xl border border-line bg-white p-1 text-[13px] text-ink shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white/90"
        >
          <Menu.Item
            disabled={joining || inThisCall || !(plain ? permissions.canStart : permissions.canJoin)}
            onSelect={() => void join()}
            data-testid="call-options-join"
            className={MENU_ITEM}
          >
            <Phone className="size-4" aria-hidden />
            {inThisCall ? t('Calls.inThisCall') : plain ? t('Calls.startCall') : t('Calls.joinNow')}
          </Menu.Item>
          {showHistory && (
            <Menu.Item
              onSelect={() => {
                historyOpener.current = optionsTrigger.current;
                setHistoryOpen(true);
              }}
              data-testid="call-options-history"
              className={MENU_ITEM}
            >
              <History className="size-4" aria-hidden />
              {t('Calls.recordings')}
            </Menu.Item>
          )}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );

  return (
    <>
      <Popover.Root open={open} onOpenChange={setOpen}>
        <span className="inline-flex items-center" data-testid="call-control">
          {trigger}
          {options}
        </span>
        <Popover.Portal>
          <Popover.Content
            dir={dir}
            side="bottom"
            align="end"
            sideOffset={8}
            collisionPadding={12}
            data-testid="call-popover"
            className="z-50 flex h-[380px] w-[320px] flex-col rounded-2xl border border-line bg-white shadow-2xl outline-none dark:border-white/10 dark:bg-[#232328] dark:text-[#ececf3]"
          >
            <header className="flex items-center gap-2 border-b border-line px-4 py-3 dark:border-white/10">
              <AudioLines className="size-4 text-emerald-600" aria-hidden />
              <h2 className="flex-1 text-sm font-bold">{t('Calls.voiceChat')}</h2>
              {widget && active && (
                <button
                  type="button"
                  data-testid="call-resume"
                  onClick={() => {
                    setOpen(false);
                    setMinimized(false);
                  }}
                  className="inline-flex items-center gap-1 rounded-lg px-2 py-1 text-xs font-semibold text-primary hover:bg-primary-soft"
                >
                  <Maximize2 className="size-3.5" aria-hidden />
                  {t('Calls.resume')}
                </button>
              )}
              {showHistory && (
                <button
                  type="button"
                  title={t('Calls.recordings')}
                  aria-label={t('Calls.recordings')}
                  data-testid="call-history-button"
                  onClick={() => {
                    historyOpener.current = pillTrigger.current;
                    setOpen(false);
                    setHistoryOpen(true);
                  }}
                  className="inline-flex size-8 items-center justify-center rounded-lg text-ink-2 hover:bg-surface-2 dark:text-white/70 dark:hover:bg-white/10"
                >
                  <History className="size-4" aria-hidden />
                </button>
              )}
              <Popover.Close
                aria-label={t('Calls.close')}
                className="inline-flex size-8 items-center justify-center rounded-lg text-ink-2 hover:bg-surface-2 dark:text-white/70 dark:hover:bg-white/10"
              >
                <X className="size-4" aria-hidden />
              </Popover.Close>
            </header>
            <div className="flex-1 overflow-y-auto px-3 py-3">
              {people.length === 0 ? (
                <p className="py-10 text-center text-sm text-ink-2 dark:text-white/60">{t('Calls.noParticipants')}</p>
              ) : (
                <ul className="grid grid-cols-3 gap-3" aria-label={t('Calls.voiceChat')}>
                  {people.map(([identity, p]) => {
                    const sets = mediaFor();
                    const speaking = sets ? sets.speaking.has(identity) : presence.speakingIdentity === identity;
                    return (
                      <li key={identity} data-testid="call-popover-participant" className="flex flex-col items-center gap-1 text-center">
                        <span className={`rounded-full p-0.5 ${speaking ? 'ring-2 ring-emerald-500' : ''}`}>
                          <CallAvatar name={p.name} size={44} />
                        </span>
                        <span className="w-full truncate text-xs font-medium">{p.name}</span>
                        <span className="flex flex-wrap justify-center gap-1 text-[10px] leading-4">
                          {speaking && <Badge tone="green">{t('Calls.speaking')}</Badge>}
                          {sets?.micMuted.has(identity) && <Badge tone="red">{t('Calls.microphoneMuted')}</Badge>}
                          {sets?.screenSharing.has(identity) && <Badge tone="blue">{t('Calls.sharingScreen')}</Badge>}
                          {sets?.cameraOn.has(identity) && <Badge tone="blue">{t('Calls.cameraOn')}</Badge>}
                        </span>
                      </li>
                    );
                  })}
                </ul>
              )}
            </div>
            {!(widget && active) && (
              <footer className="border-t border-line px-4 py-3 dark:border-white/10">
                <Button
                  className="w-full"
                  data-testid="call-join"
                  loading={joining}
                  disabled={inThisCall || !permissions.canJoin}
                  onClick={() => void join().then((ok) => ok && setOpen(false))}
                >
                  {inThisCall ? t('Calls.inThisCall') : t('Calls.joinNow')}
                </Button>
                <p className="mt-2 text-center text-xs text-ink-2 dark:text-white/60">{t('Calls.micMutedInitially')}</p>
              </footer>
            )}
          </Popover.Content>
        </Popover.Portal>
      </Popover.Root>
      <ConfirmDialog
        open={confirming}
        title={t('Calls.voiceChat')}
        text={t('Calls.switchCall')}
        confirmLabel={t('Calls.switchConfirm')}
        cancelLabel={t('Calls.cancel')}
        onOpenChange={(next) => !next && void answerSwitch(false)}
        onConfirm={() => void answerSwitch(true).then((ok) => ok && setOpen(false))}
        testId="call-switch"
      />
      {historyOpen && taskId !== null && (
        <HistoryDialog
          taskId={taskId}
          permissions={permissions}
          returnFocus={historyOpener}
          onClose={() => setHistoryOpen(false)}
        />
      )}
    </>
  );
}

const MENU_ITEM =
  'flex cursor-pointer items-center gap-2 rounded-lg px-2.5 py-2 outline-none select-none data-[disabled]:cursor-not-allowed data-[disabled]:opacity-50 data-[highlighted]:bg-primary-soft data-[highlighted]:text-primary dark:data-[highlighted]:bg-white/10 dark:data-[highlighted]:text-white';

function Badge({ tone, children }: { tone: 'green' | 'red' | 'blue'; children: ReactNode }) {
  const tones = {
    green: 'bg-emerald-100 text-emerald-800 dark:bg-emerald-500/20 dark:text-emerald-200',
    red: 'bg-red-100 text-red-800 dark:bg-red-500/20 dark:text-red-200',
    blue: 'bg-sky-100 text-sky-800 dark:bg-sky-500/20 dark:text-sky-200',
  } as const;
  return <span className={`rounded px-1 ${tones[tone]}`}>{children}</span>;
}
