import { MicOff, Monitor } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import type { Track } from 'livekit-client';
import { CallAvatar } from '../Avatar';
import type { RoomPerson, RoomSnapshot } from './snapshot';
import { VideoView } from './VideoView';

type Person = RoomPerson<Track>;
type Snapshot = RoomSnapshot<Track>;

export function VoiceBadge({ person, snapshot }: { person: Person; snapshot: Snapshot }) {
  const { t } = useTranslation();
  if (snapshot.micMuted.has(person.identity))
    return (
      <span title={t('Calls.microphoneMuted')} aria-label={t('Calls.microphoneMuted')} data-testid="badge-muted" className="inline-flex size-6 items-center justify-center rounded-full bg-red-600 text-white">
        <MicOff className="size-3.5" aria-hidden />
      </span>
    );
  if (snapshot.speaking.has(person.identity))
    return (
      <span data-testid="badge-speaking" className="rounded-full bg-emerald-600 px-2 py-0.5 text-[11px] font-semibold text-white">
        {t('Calls.speaking')}
      </span>
    );
  return null;
}

export function PersonName({ person }: { person: Person }) {
  const { t } = useTranslation();
  return (
    <span className="truncate">
      {person.name}
      {person.isLocal && ` (${t('Calls.you')})`}
    </span>
  );
}

/** Camera video, else a large avatar; the badge and the name below. */
export function PersonTile({ person, snapshot, large = false, label }: { person: Person; snapshot: Snapshot; large?: boolean; label?: string }) {
  const speaking = snapshot.speaking.has(person.identity);
  return (
    <figure
      data-testid="call-tile"
      data-identity={person.identity}
      className={`relative flex flex-col items-center justify-center gap-2 overflow-hidden rounded-2xl bg-[#1f2430] p-3 text-white ${speaking ? 'ring-2 ring-emerald-400' : ''} ${large ? 'aspect-video w-full max-w-[640px]' : 'aspect-video'}`}
    >
      {person.camera ? (
        <VideoView track={person.camera} mirrored={person.isLocal} className="absolute inset-0 size-full object-cover" label={person.name} />
      ) : (
        <CallAvatar name={person.name} size={large ? 112 : 64} />
      )}
      <figcaption className="absolute inset-x-2 bottom-2 flex items-center gap-2 text-sm font-medium [text-shadow:0_1px_2px_rgb(0_0_0/60%)]">
        {label && <span className="rounded bg-primary px-1.5 text-[11px] font-semibold">{label}</span>}
        <PersonName person={person} />
        <span className="ms-auto">
          <VoiceBadge person={person} snapshot={snapshot} />
        </span>
      </figcaption>
    </figure>
  );
}

export function ScreenTile({ track, person, snapshot }: { track: Track; person: Person; snapshot: Snapshot }) {
  const { t } = useTranslation();
  return (
    <figure data-testid="call-screen-tile" data-identity={person.identity} className="relative aspect-video w-full shrink-0 overflow-hidden rounded-2xl bg-black">
      <VideoView track={track} className="size-full object-contain" label={t('Calls.screenOf', { name: person.name })} />
      <Monitor className="absolute start-3 top-3 size-5 text-white/80" aria-hidden />
      <figcaption className="absolute bottom-3 start-3 flex items-center gap-2 rounded-full bg-black/60 py-1 pe-3 ps-1 text-sm text-white">
        <CallAvatar name={person.name} size={24} />
        <PersonName person={person} />
        <VoiceBadge person={person} snapshot={snapshot} />
      </figcaption>
    </figure>
  );
}

/** A row of the side column. */
export function VoiceRow({ person, snapshot, host }: { person: Person; snapshot: Snapshot; host: boolean }) {
  const { t } = useTranslation();
  return (
    <li data-testid="call-voice-row" data-identity={person.identity} className="flex items-center gap-2 rounded-xl px-2 py-1.5 hover:bg-white/5">
      <CallAvatar name={person.name} size={32} />
      <span className="min-w-0 flex-1 text-sm">
        <PersonName person={person} />
        {host && <span className="ms-2 rounded bg-primary px-1 text-[10px] font-semibold text-white">{t('Calls.host')}</span>}
      </span>
      <VoiceBadge person={person} snapshot={snapshot} />
    </li>
  );
}
