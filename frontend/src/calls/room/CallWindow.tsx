import * as Dialog from '@radix-ui/react-dialog';
import * as Menu from '@radix-ui/react-dropdown-menu';
import { Mic, MicOff, Minimize2, Monitor, MonitorOff, MoreVertical, PhoneOff, Share2, Users, Video, VideoOff } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import type { Track } from 'livekit-client';
import { fieldErrorMappingWith } from '../../foundation/errors/fieldErrorMapping';
import { useSession } from '../../session/session';
import { CallAvatar } from '../Avatar';
import { NameDialog } from '../NameDialog';
import { callApi, refreshEveryActiveSession, refreshHistory, sessionDetailsKey } from '../queries';
import { canRenameActiveCall } from '../rules';
import type { ActiveCall, CallSession } from '../types';
import { RecordingButton } from './RecordingButton';
import { ShareDialog } from './ShareDialog';
import { chooseLayout, gridColumns, mutedOthers, voiceList, type RoomSnapshot } from './snapshot';
import { PersonTile, ScreenTile, VoiceRow } from './Tiles';
import type { Toggles } from './useCallRoom';

type Snapshot = RoomSnapshot<Track>;

interface Props {
  call: ActiveCall;
  session: CallSession | null | undefined;
  snapshot: Snapshot;
  enabled: Toggles;
  pending: Toggles;
  connecting: boolean;
  error: string | null;
  leaving: boolean;
  onToggle(which: keyof Toggles): void;
  onMinimize(): void;
  onEnd(): void;
}

export function CallWindow({ call, session, snapshot, enabled, pending, connecting, error, leaving, onToggle, onMinimize, onEnd }: Props) {
  const { t, i18n } = useTranslation();
  const dir = i18n.language === 'ar' ? 'rtl' : 'ltr';
  const client = useQueryClient();
  const { session: me } = useSession();
  const [sharing, setSharing] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [renameError, setRenameError] = useState<string | null>(null);
  const [mutedOpen, setMutedOpen] = useState(false);
  const host = session?.created_by_id ? `member-${session.created_by_id}` : null;
  const layout = chooseLayout(snapshot, host);
  const muted = mutedOthers(snapshot, host);
  const title = session?.display_name?.trim() || t('Calls.inCall');
  const wide = typeof window !== 'undefined' && window.innerWidth >= 1400;

  const rename = async (name: string) => {
    setRenameError(null);
    try {
      await callApi.rename(call.sessionId, name);
      setRenaming(false);
      refreshHistory(client);
      void client.invalidateQueries({ queryKey: sessionDetailsKey(call.sessionId) });
      refreshEveryActiveSession(client);
    } catch (e) {
      setRenameError(fieldErrorMappingWith(t, e));
    }
  };

  let stage: ReactNode;
  if (layout === 'screen') {
    const list = voiceList(snapshot, host, true);
    stage = (
      <div className="flex min-h-0 flex-1 gap-4">
        <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto">
          {snapshot.people.flatMap((person) => person.screens.map((track, i) => <ScreenTile key={`${person.identity}-${i}`} track={track} person={person} snapshot={snapshot} />))}
        </div>
        <SideColumn heading={`${t('Calls.voiceChat')} ${t('Calls.countInParentheses', { count: list.length })}`}>
          {list.map((person) => (
            <VoiceRow key={person.identity} person={person} snapshot={snapshot} host={person.identity === host} />
          ))}
        </SideColumn>
      </div>
    );
  } else if (layout === 'host') {
    const hostPerson = snapshot.people.find((p) => p.identity === host)!;
    const list = voiceList(snapshot, host, false);
    stage = (
      <div className="flex min-h-0 flex-1 gap-4">
        <div className="flex flex-1 items-center justify-center">
          <PersonTile person={hostPerson} snapshot={snapshot} large label={t('Calls.host')} />
        </div>
        {list.length > 0 && (
          <SideColumn heading={`${t('Calls.active')} ${t('Calls.countInParentheses', { count: list.length })}`}>
            {list.map((person) => (
              <VoiceRow key={person.identity} person={person} snapshot={snapshot} host={false} />
            ))}
          </SideColumn>
        )}
      </div>
    );
  } else {
    const columns = gridColumns(snapshot.people.length, wide);
    stage = (
      <div className="grid min-h-0 flex-1 content-center gap-3 overflow-y-auto" style={{ gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))` }}>
        {snapshot.people.map((person) => (
          <PersonTile key={person.identity} person={person} snapshot={snapshot} />
        ))}
      </div>
    );
  }

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onMinimize()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/50" />
        <Dialog.Content
          dir={dir}
          data-testid="call-window"
          data-connection={connecting ? 'connecting' : 'connected'}
          aria-describedby={undefined}
          onInteractOutside={(event) => event.preventDefault()}
          className="fixed start-1/2 top-1/2 z-40 flex h-[80vh] w-[900px] max-w-[96vw] -translate-y-1/2 flex-col rounded-2xl bg-[#12151c] p-4 text-white shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2"
        >
          <header className="mb-3 flex items-center gap-2">
            <Dialog.Title className="min-w-0 flex-1 truncate text-lg font-bold" data-testid="call-title">
              {title}
            </Dialog.Title>
            {connecting && <span className="text-xs text-white/60">{t('Calls.connecting')}</span>}
            <HeaderButton label={t('Calls.shareMeetingLink')} onClick={() => setSharing(true)} testId="call-share-button">
              <Share2 className="size-4" aria-hidden />
            </HeaderButton>
            {canRenameActiveCall(me, session ?? undefined) && (
              <Menu.Root dir={dir}>
                <Menu.Trigger asChild>
                  <button type="button" aria-label={t('Calls.callMenu')} data-testid="call-menu" className="inline-flex size-9 items-center justify-center rounded-full hover:bg-white/10 focus-visible:outline-2 focus-visible:outline-white">
                    <MoreVertical className="size-4" aria-hidden />
                  </button>
                </Menu.Trigger>
                <Menu.Portal>
                  <Menu.Content align="end" className="z-50 min-w-44 rounded-xl border border-line bg-white p-1 text-sm text-ink shadow-xl dark:border-white/10 dark:bg-[#232328] dark:text-[#ececf3]">
                    <Menu.Item
                      onSelect={() => {
                        setRenameError(null);
                        setRenaming(true);
                      }}
                      className="cursor-pointer rounded-lg px-3 py-2 outline-none data-[highlighted]:bg-surface-2 dark:data-[highlighted]:bg-white/10"
                    >
                      {t('Calls.editCallName')}
                    </Menu.Item>
                  </Menu.Content>
                </Menu.Portal>
              </Menu.Root>
            )}
            <HeaderButton label={t('Calls.minimize')} onClick={onMinimize} testId="call-minimize">
              <Minimize2 className="size-4" aria-hidden />
            </HeaderButton>
          </header>
          {stage}
          {error && (
            <p role="alert" className="mt-2 text-center text-sm text-red-300">
              {t('Calls.mediaFailed', { reason: error })}
            </p>
          )}
          <footer className="mt-4 flex flex-wrap items-center justify-center gap-2">
            <RecordingButton call={call} session={session} />
            <button
              type="button"
              data-testid="call-muted-button"
              onClick={() => setMutedOpen(true)}
              className="relative inline-flex h-11 items-center gap-2 rounded-full bg-white/10 px-4 text-sm font-semibold hover:bg-white/20 focus-visible:outline-2 focus-visible:outline-white"
            >
              <Users className="size-4" aria-hidden />
              {t('Calls.mutedParticipants')}
              {muted.length > 0 && <span className="rounded-full bg-red-600 px-1.5 text-xs">{muted.length}</span>}
            </button>
            <RoundToggle
              on={enabled.microphone}
              pending={pending.microphone}
              label={enabled.microphone ? t('Calls.muteMicrophone') : t('Calls.unmuteMicrophone')}
              onClick={() => onToggle('microphone')}
              testId="call-mic"
            >
              {enabled.microphone ? <Mic className="size-5" aria-hidden /> : <MicOff className="size-5" aria-hidden />}
            </RoundToggle>
            <RoundToggle on={enabled.camera} pending={pending.camera} label={enabled.camera ? t('Calls.cameraOff') : t('Calls.cameraOnAction')} onClick={() => onToggle('camera')} testId="call-camera">
              {enabled.camera ? <Video className="size-5" aria-hidden /> : <VideoOff className="size-5" aria-hidden />}
            </RoundToggle>
            <RoundToggle on={enabled.screen} pending={pending.screen} label={enabled.screen ? t('Calls.stopSharing') : t('Calls.shareScreen')} onClick={() => onToggle('screen')} testId="call-screen">
              {enabled.screen ? <MonitorOff className="size-5" aria-hidden /> : <Monitor className="size-5" aria-hidden />}
            </RoundToggle>
            <button
              type="button"
              data-testid="call-end"
              disabled={leaving}
              onClick={onEnd}
              className="inline-flex h-11 items-center gap-2 rounded-full bg-red-600 px-5 text-sm font-semibold hover:bg-red-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white disabled:opacity-60"
            >
              <PhoneOff className="size-4" aria-hidden />
              {t('Calls.endCall')}
            </button>
          </footer>
          {sharing && <ShareDialog sessionId={call.sessionId} title={session?.display_name} onClose={() => setSharing(false)} />}
          {renaming && (
            <NameDialog
              title={t('Calls.editCallName')}
              label={t('Calls.callName')}
              initial={session?.display_name ?? ''}
              requireChange
              error={renameError}
              onSave={rename}
              onClose={() => setRenaming(false)}
              testId="call-rename-dialog"
            />
          )}
          {mutedOpen && <MutedDialog people={muted.map((p) => p.name)} onClose={() => setMutedOpen(false)} />}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function SideColumn({ heading, children }: { heading: string; children: ReactNode }) {
  return (
    <aside className="flex w-[260px] shrink-0 flex-col rounded-2xl bg-white/5 p-3">
      <h3 className="mb-2 text-sm font-semibold text-white/80">{heading}</h3>
      <ul className="flex-1 overflow-y-auto" data-testid="call-side-list">
        {children}
      </ul>
    </aside>
  );
}

function HeaderButton({ label, onClick, testId, children }: { label: string; onClick(): void; testId: string; children: ReactNode }) {
  return (
    <button type="button" title={label} aria-label={label} data-testid={testId} onClick={onClick} className="inline-flex size-9 items-center justify-center rounded-full hover:bg-white/10 focus-visible:outline-2 focus-visible:outline-white">
      {children}
    </button>
  );
}

function RoundToggle({ on, pending, label, onClick, testId, children }: { on: boolean; pending: boolean; label: string; onClick(): void; testId: string; children: ReactNode }) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-pressed={on}
      data-testid={testId}
      disabled={pending}
      onClick={onClick}
      className={`inline-flex size-11 items-center justify-center rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-white disabled:opacity-50 ${on ? 'bg-white text-[#12151c] hover:bg-white/90' : 'bg-white/10 hover:bg-white/20'}`}
    >
      {children}
    </button>
  );
}

function MutedDialog({ people, onClose }: { people: string[]; onClose(): void }) {
  const { t, i18n } = useTranslation();
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/45" />
        <Dialog.Content
          dir={i18n.language === 'ar' ? 'rtl' : 'ltr'}
          data-testid="call-muted-dialog"
          aria-describedby={undefined}
          className="fixed start-1/2 top-1/2 z-[60] w-[380px] max-w-[92vw] -translate-y-1/2 rounded-2xl bg-white p-5 shadow-2xl outline-none ltr:-translate-x-1/2 rtl:translate-x-1/2 dark:bg-[#232328] dark:text-[#ececf3]"
        >
          <Dialog.Title className="text-lg font-bold">{t('Calls.mutedParticipants')}</Dialog.Title>
          {people.length === 0 ? (
            <p className="mt-4 text-sm text-ink-2 dark:text-white/60">{t('Calls.nobodyMuted')}</p>
          ) : (
            <ul className="mt-3">
              {people.map((name, i) => (
                <li key={`${name}-${i}`} className="flex items-center gap-2 py-1.5">
                  <CallAvatar name={name} size={28} />
                  <span className="flex-1 text-sm">{name}</span>
                  <MicOff className="size-4 text-red-600" aria-label={t('Calls.microphoneMuted')} />
                </li>
              ))}
            </ul>
          )}
          <div className="mt-4 flex justify-end">
            <Dialog.Close className="rounded-xl px-4 py-2 text-sm font-semibold text-primary hover:bg-primary-soft">{t('Calls.close')}</Dialog.Close>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
