// Which members may use each channel kind; the owner and the module's admins change it.
import { X } from 'lucide-react';
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { toast } from '../../foundation/shell/toast';
import { useSession } from '../../session/session';
import { useTeamLookupList } from '../model/lookups';
import { primaryButton } from './DialogShell';
import { channelFailure, useChangeKindMember, useKindMembers } from './queries';
import { BRANDS, failureText, kindLabelKey } from './rules';

const KINDS = BRANDS.filter((brand) => brand.available).map((brand) => brand.kind);

export function PermissionsTab() {
  const { t } = useTranslation();
  const { session, hasChannelKind, hasPermission } = useSession();
  const kinds = KINDS.filter((kind) => hasChannelKind(kind));
  const [kind, setKind] = useState<string | null>(kinds[0] ?? null);
  const members = useKindMembers(kind);
  const change = useChangeKindMember(kind ?? '');
  const [picking, setPicking] = useState(false);
  const mayEdit = session?.is_owner === true || hasPermission('Channels', 'can_settings') === true;
  const busy = change.isPending || members.isFetching;
  const fail = (error: unknown) => toast.error(failureText(channelFailure(error), t('Channels.noKindPermission'), t('Channels.applyFailed')));
  const list = members.data ?? [];
  return (
    <div className="flex flex-col gap-4" data-testid="permissions-tab">
      <div className="flex flex-wrap gap-2">
        {kinds.map((k) => (
          <button
            key={k}
            type="button"
            aria-pressed={kind === k}
            onClick={() => setKind(k)}
            className={`rounded-full border px-3 py-1 text-xs font-semibold ${kind === k ? 'border-primary bg-primary-soft text-primary dark:text-[#9db4ff]' : 'border-line dark:border-white/15'}`}
          >
            {t(kindLabelKey(k))}
          </button>
        ))}
      </div>
      {kind && (
        <div>
          <div className="mb-2 flex items-center justify-between">
            <h3 className="text-sm font-bold">{t('Channels.perms.allowed')}</h3>
            {mayEdit && (
              <button type="button" className="text-sm font-semibold text-primary dark:text-[#9db4ff]" disabled={busy} onClick={() => setPicking(true)}>
                {t('Channels.perms.add')}
              </button>
            )}
          </div>
          {members.isPending && <p className="text-sm text-ink-3">{t('Channels.perms.loading')}</p>}
          {members.isSuccess && !list.length && <p className="text-sm text-ink-3">{t('Channels.perms.empty')}</p>}
          <ul className="flex flex-col gap-1">
            {list.map((member) => (
              <li key={member.id} className="flex items-center justify-between rounded-lg px-2 py-1.5 hover:bg-surface-2 dark:hover:bg-white/5">
                <span className="text-sm">
                  <bdi>{member.name}</bdi> {member.is_owner && <span className="text-ink-3">{t('Channels.perms.owner')}</span>}
                </span>
                {mayEdit && !member.is_owner && (
                  <button type="button" aria-label={t('Channels.perms.remove')} disabled={busy} className="rounded p-1 text-ink-3 hover:text-destructive" onClick={() => change.mutate({ memberId: member.id, grant: false }, { onError: fail })}>
                    <X className="size-4" aria-hidden />
                  </button>
                )}
              </li>
            ))}
          </ul>
          {picking && <MemberPicker current={list.map((m) => ({ id: m.id, owner: !!m.is_owner }))} busy={busy} onClose={() => setPicking(false)} onApply={(grant, revoke) => {
            const all = [...grant.map((id) => ({ memberId: id, grant: true })), ...revoke.map((id) => ({ memberId: id, grant: false }))];
            Promise.all(all.map((input) => change.mutateAsync(input))).catch(fail).finally(() => setPicking(false));
          }} />}
        </div>
      )}
    </div>
  );
}

function MemberPicker({ current, busy, onClose, onApply }: { current: { id: string; owner: boolean }[]; busy: boolean; onClose(): void; onApply(grant: string[], revoke: string[]): void }) {
  const { t } = useTranslation();
  const team = useTeamLookupList();
  const [ticked, setTicked] = useState(() => new Set(current.map((m) => m.id)));
  const [search, setSearch] = useState('');
  const owners = new Set(current.filter((m) => m.owner).map((m) => m.id));
  const members = (team.data ?? []).filter((m) => (m.name ?? '').toLowerCase().includes(search.toLowerCase()));
  return (
    <div className="mt-3 rounded-xl border border-line p-3 dark:border-white/15">
      <input className="mb-2 h-9 w-full rounded-lg border border-line px-2 text-sm dark:border-white/15 dark:bg-white/5" placeholder={t('Channels.perms.search')} value={search} onChange={(e) => setSearch(e.target.value)} />
      <ul className="max-h-56 overflow-y-auto">
        {members.map((member) => {
          const id = String(member.id);
          return (
            <li key={id}>
              <label className="flex items-center gap-2 px-1 py-1 text-sm">
                <input type="checkbox" className="size-4 accent-primary" disabled={busy || owners.has(id)} checked={ticked.has(id) || owners.has(id)} onChange={(e) => {
                  const next = new Set(ticked);
                  if (e.target.checked) next.add(id);
                  else next.delete(id);
                  setTicked(next);
                }} />
                <bdi>{member.name}</bdi>
              </label>
            </li>
          );
        })}
      </ul>
      <div className="mt-2 flex justify-end gap-2">
        <button type="button" className="text-sm font-semibold" onClick={onClose}>{t('Channels.cancel')}</button>
        <button type="button" className={primaryButton} disabled={busy} onClick={() => {
          const before = new Set(current.map((m) => m.id));
          onApply([...ticked].filter((id) => !before.has(id)), [...before].filter((id) => !ticked.has(id) && !owners.has(id)));
        }}>{t('Channels.perms.continue')}</button>
      </div>
    </div>
  );
}
