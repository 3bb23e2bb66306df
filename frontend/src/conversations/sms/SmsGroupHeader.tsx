// A group's header: title, the contacts filter chip, the SMS workflow (tasks), participants, the
// QR button ("all") and the menu that stops syncing on every phone.
import * as DropdownMenu from '@radix-ui/react-dropdown-menu';
import * as HoverCard from '@radix-ui/react-popover';
import { Contact, LogOut, MoreVertical, QrCode, Users } from 'lucide-react';
import { useState } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { useTranslation } from 'react-i18next';
import { useSession } from '../../session/session';
import { menuContent, menuItem } from '../list/menuStyles';
import { useSmsRelayState } from '../live/smsRelayState';
import { useContactsFilter } from './contactsFilter';
import { refetchSession, useLinkSender, useSetWorkflow, useSmsContacts, useStopSync, useTaskWorkflows, type SmsContact } from './queries';
import { GROUP_ICONS } from './SmsGroupList';
import type { SmsGroup } from './rules';

const iconButton = 'rounded-lg p-2 text-ink-3 outline-none hover:bg-surface-2 hover:text-ink focus-visible:ring-2 focus-visible:ring-primary data-[on=true]:bg-primary/10 data-[on=true]:text-primary dark:hover:bg-white/10 dark:hover:text-white';

function ContactList({ title, contacts, link, manage }: { title: string; contacts: SmsContact[]; link: boolean; manage: boolean }) {
  const { t } = useTranslation();
  const write = useLinkSender();
  return (
    <section>
      <h4 className="px-1 pb-1 text-xs font-bold text-ink-3">{title}:</h4>
      {contacts.length === 0 ? (
        <p className="px-1 pb-2 text-xs text-ink-3">{t('SMS.No data')}</p>
      ) : (
        <ul className="max-h-40 overflow-y-auto pb-2">
          {contacts.map((contact) => (
            <li key={contact.id} className="flex items-center gap-2 px-1 py-1 text-sm">
              <span className="min-w-0 flex-1 truncate">{contact.name}</span>
              {manage && (<button type="button" disabled={write.isPending} onClick={() => write.mutate({ senderId: contact.id, link })} className="rounded-md px-2 py-0.5 text-xs font-semibold text-primary hover:bg-primary/10 disabled:opacity-50" data-testid={link ? 'sms-contact-link' : 'sms-contact-unlink'}>
                {link ? t('SMS.Link') : t('SMS.Unlink')}
              </button>)}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function SmsGroupHeader({ group, seesAll, participantsOpen, onToggleParticipants }: { group: SmsGroup; seesAll: boolean; participantsOpen: boolean; onToggleParticipants(): void }) {
  const { t } = useTranslation();
  const client = useQueryClient();
  const { session } = useSession();
  const contacts = useSmsContacts().data ?? [];
  const linked = contacts.filter((contact) => !!contact.linked_at);
  const unlinked = contacts.filter((contact) => !contact.linked_at);
  const filter = useContactsFilter();
  const showWorkflow = group.category === 'TASK' && seesAll;
  const workflows = useTaskWorkflows(showWorkflow).data?.filter((workflow) => !workflow.is_default) ?? [];
  const chosenWorkflow = (session as { sms_workflow?: { id?: string } | null } | undefined)?.sms_workflow?.id;
  const setWorkflow = useSetWorkflow();
  const stop = useStopSync();
  const [chipHover, setChipHover] = useState(false);
  const Icon = GROUP_ICONS[group.id];

  return (
    <header className="flex h-14 shrink-0 items-center gap-2 border-b border-line bg-white px-4 dark:border-white/10 dark:bg-[#1f1f24]" data-testid="sms-group-header">
      <span className="flex size-9 items-center justify-center rounded-full bg-primary/10 text-primary">
        <Icon className="size-[18px]" aria-hidden />
      </span>
      <h2 className="min-w-0 flex-1 truncate text-base font-bold" data-testid="sms-group-title">
        {t(group.titleKey)}
      </h2>
      <HoverCard.Root open={chipHover} onOpenChange={setChipHover}>
        <HoverCard.Anchor asChild>
          <button
            type="button"
            title={t('SMS.Filter on linked Contacts')}
            aria-pressed={filter.on}
            data-testid="sms-contacts-filter"
            onMouseEnter={() => setChipHover(true)}
            onClick={() => {
              filter.set(!filter.on);
              void refetchSession(client);
            }}
            className={`inline-flex items-center gap-1.5 rounded-full border px-3 py-1 text-xs font-semibold outline-none focus-visible:ring-2 focus-visible:ring-primary ${
              filter.on ? 'border-primary bg-primary text-white' : 'border-line text-ink-2 hover:bg-surface-2 dark:border-white/15 dark:text-white/80 dark:hover:bg-white/10'
            }`}
          >
            <Contact className="size-3.5" aria-hidden />
            {linked.length}
          </button>
        </HoverCard.Anchor>
        <HoverCard.Portal>
          <HoverCard.Content onMouseLeave={() => setChipHover(false)} onOpenAutoFocus={(event) => event.preventDefault()} align="end" sideOffset={6} className="z-50 w-64 rounded-xl border border-line bg-white p-2 shadow-xl dark:border-white/10 dark:bg-[#26262c] dark:text-white" data-testid="sms-contacts-card">
            <ContactList title={t('SMS.Linked Contacts')} contacts={linked} link={false} manage={seesAll} />
            <ContactList title={t('SMS.Unlinked Contacts')} contacts={unlinked} link manage={seesAll} />
          </HoverCard.Content>
        </HoverCard.Portal>
      </HoverCard.Root>
      {showWorkflow && (
        <select
          aria-label={t('SMS.Workflow')}
          data-testid="sms-workflow"
          value={chosenWorkflow ?? ''}
          disabled={setWorkflow.isPending}
          onChange={(event) => event.target.value && setWorkflow.mutate({ workflowId: event.target.value })}
          className="max-w-[11rem] rounded-lg border border-line bg-white px-2 py-1 text-xs outline-none focus:ring-2 focus:ring-primary dark:border-white/15 dark:bg-[#26262c]"
        >
          <option value="" disabled>
            {t('SMS.Workflow')}
          </option>
          {workflows.map((workflow) => (
            <option key={workflow.id} value={workflow.id}>
              {workflow.name}
            </option>
          ))}
        </select>
      )}
      <button type="button" className={iconButton} data-on={participantsOpen} aria-pressed={participantsOpen} aria-label={t('SMS.Participants')} title={t('SMS.Participants')} onClick={onToggleParticipants} data-testid="sms-participants-toggle">
        <Users className="size-[18px]" aria-hidden />
      </button>
      {group.category === 'ALL' && seesAll && (
        <button type="button" className={iconButton} aria-label={t('SMS.Link a phone')} title={t('SMS.Link a phone')} onClick={() => useSmsRelayState.getState().setQrDialogOpen(true)} data-testid="sms-qr-button">
          <QrCode className="size-[18px]" aria-hidden />
        </button>
      )}
      {seesAll && (
        <DropdownMenu.Root>
          <DropdownMenu.Trigger className={iconButton} aria-label={t('SMS.More')} data-testid="sms-group-more">
            <MoreVertical className="size-[18px]" aria-hidden />
          </DropdownMenu.Trigger>
          <DropdownMenu.Portal>
            <DropdownMenu.Content className={menuContent} align="end">
              <DropdownMenu.Item className={menuItem} disabled={stop.isPending} onSelect={() => stop.mutate({})} data-testid="sms-sign-out">
                <LogOut className="size-4" aria-hidden />
                {t('SMS.Sign out')}
              </DropdownMenu.Item>
            </DropdownMenu.Content>
          </DropdownMenu.Portal>
        </DropdownMenu.Root>
      )}
    </header>
  );
}
