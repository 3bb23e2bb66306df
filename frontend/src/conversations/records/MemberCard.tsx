import { useQuery } from '@tanstack/react-query';
import { Mail, MessageSquare, Phone, ShieldCheck } from 'lucide-react';
import { useTranslation } from 'react-i18next';
import { QueryKeys } from '../../foundation/query/queryKeys';
import { useModalStack } from '../../foundation/shell/modalStack';
import { Button } from '../../foundation/ui/Button';
import { Spinner } from '../../foundation/ui/Spinner';
import { avatarInitial, nameColor } from '../../foundation/ui/nameColor';
import { useSession } from '../../session/session';
import { openPrivateChat } from '../render/navigation';
import { fetchRecord } from './fetchRecord';
import { RecordDialog, RecordRow } from './RecordDialog';
import { RecordFailed } from './RecordFailed';

interface TeamMember {
  id: string;
  name?: string;
  email?: string;
  phone?: string;
  role?: { name?: string } | null;
  is_owner?: boolean;
  is_online?: boolean;
  chat_id?: string;
  role_system_chats?: { id: string; name?: string; color?: string | null }[];
}

/** The member card: who the member is, how to reach them, and a way into the private conversation. */
export default function MemberCard({ id, memberId }: { id: string; memberId: string }) {
  const { t } = useTranslation();
  const close = useModalStack((state) => state.close);
  const { session } = useSession();
  const member = useQuery({
    queryKey: [QueryKeys.team.details, memberId],
    queryFn: () => fetchRecord<TeamMember>(`/team/${encodeURIComponent(memberId)}`),
    retry: false,
    gcTime: 300_000,
  });
  const data = member.data;
  const name = data?.name ?? '';
  const isMe = String(session?.member_id ?? '') === memberId;
  const chatRoles = data?.role_system_chats ?? [];

  return (
    <RecordDialog id={id} title={t('Records.memberCard')} testId="member-card">
      {member.isPending && (
        <div className="flex justify-center py-10">
          <Spinner className="size-6 text-primary" label={t('general.loading')} />
        </div>
      )}
      {member.isError && <RecordFailed onRetry={() => void member.refetch()} />}
      {data && (
        <div className="flex flex-col gap-4">
          <div className="flex items-center gap-4">
            <span className="relative inline-flex size-16 shrink-0 items-center justify-center rounded-full text-2xl font-bold text-white" style={{ background: nameColor(name) }} aria-hidden>
              {avatarInitial(name)}
              <span className={`absolute -end-0.5 -bottom-0.5 size-4 rounded-full border-2 border-white dark:border-[#26262c] ${data.is_online ? 'bg-emerald-500' : 'bg-white ring-1 ring-inset ring-ink-3/60 dark:bg-[#26262c]'}`} />
            </span>
            <div className="min-w-0">
              <p className="truncate text-lg font-bold" data-testid="member-card-name">
                {name}
              </p>
              <p className={`text-sm ${data.is_online ? 'text-emerald-700 dark:text-emerald-400' : 'text-ink-3 dark:text-white/50'}`} data-testid="member-card-presence">
                {t(data.is_online ? 'Records.online' : 'Records.offline')}
              </p>
            </div>
          </div>
          <dl className="divide-y divide-line rounded-xl border border-line px-4 dark:divide-white/10 dark:border-white/10">
            <RecordRow icon={<ShieldCheck className="size-4" />} label={t('Records.role')}>
              <span data-testid="member-card-role">{data.is_owner ? t('Records.owner') : data.role?.name || t('Records.noRole')}</span>
              {chatRoles.length > 0 && (
                <span className="ms-2 inline-flex flex-wrap gap-1 align-middle">
                  {chatRoles.map((role) => (
                    <span key={role.id} className="rounded-full px-2 py-0.5 text-[11px] font-semibold text-white" style={{ background: role.color || '#6b7280' }}>
                      {role.name}
                    </span>
                  ))}
                </span>
              )}
            </RecordRow>
            <RecordRow icon={<Mail className="size-4" />} label={t('Records.email')}>
              {data.email ? (
                <a href={`mailto:${data.email}`} dir="ltr" className="text-primary hover:underline" data-testid="member-card-email">
                  {data.email}
                </a>
              ) : (
                t('Records.notGiven')
              )}
            </RecordRow>
            <RecordRow icon={<Phone className="size-4" />} label={t('Records.phone')}>
              {data.phone ? (
                <bdi dir="ltr" data-testid="member-card-phone">
                  {data.phone}
                </bdi>
              ) : (
                <span className="text-ink-3" data-testid="member-card-phone">
                  {t('Records.notGiven')}
                </span>
              )}
            </RecordRow>
          </dl>
          {isMe ? (
            <p className="text-center text-sm text-ink-3">{t('Records.you')}</p>
          ) : (
            data.chat_id && (
              <Button
                autoFocus
                data-testid="member-card-send"
                onClick={() => {
                  close(id);
                  openPrivateChat(data.chat_id);
                }}
              >
                <MessageSquare className="size-4 rtl:-scale-x-100" aria-hidden />
                {t('Records.sendMessage')}
              </Button>
            )
          )}
        </div>
      )}
    </RecordDialog>
  );
}
