// What the SMS inbox shows, decided from the session, the devices and the connection alone.

export type SmsCategory = 'CASE' | 'TASK' | 'APPOINTMENT' | 'CODE_OTP' | 'UNCLASSIFIED';
export type SmsGroupCategory = 'ALL' | 'TASK' | 'APPOINTMENT' | 'CODE_OTP';
export type SmsGroupId = 'all-sms-messages' | 'task-sms-messages' | 'appointment-sms-messages' | 'otp-sms-messages';

export interface SmsGroup {
  id: SmsGroupId;
  category: SmsGroupCategory;
  /** cache-key part and request filter: "all" has none */
  queryCategory: 'all' | 'TASK' | 'APPOINTMENT' | 'CODE_OTP';
  labelKey: string;
  titleKey: string;
}

export const SMS_GROUPS: readonly SmsGroup[] = [
  { id: 'all-sms-messages', category: 'ALL', queryCategory: 'all', labelKey: 'SMS.All SMS Messages', titleKey: 'SMS.Kelvora SMS' },
  { id: 'task-sms-messages', category: 'TASK', queryCategory: 'TASK', labelKey: 'SMS.Tasks', titleKey: 'SMS.Task SMS' },
  { id: 'appointment-sms-messages', category: 'APPOINTMENT', queryCategory: 'APPOINTMENT', labelKey: 'SMS.Appointmensts', titleKey: 'SMS.Appointment SMS' },
  { id: 'otp-sms-messages', category: 'CODE_OTP', queryCategory: 'CODE_OTP', labelKey: 'SMS.OTP', titleKey: 'SMS.OTP SMS' },
];

export const ALL_SMS_GROUP: SmsGroupId = 'all-sms-messages';

export const groupById = (id: string | null | undefined): SmsGroup | undefined => SMS_GROUPS.find((group) => group.id === id);

export interface SmsCount {
  category?: string;
  with_sender?: boolean;
  count?: number;
}

export interface SmsSessionFields {
  is_owner?: boolean;
  workspace_type?: string;
  sms_is_mobile_linked?: boolean;
  sms_categories?: readonly string[];
  unread_sms_by_category?: readonly SmsCount[];
}

/** The member's groups in the fixed order: all four for the owner, else those of `sms_categories`. */
export function allowedGroups(session: SmsSessionFields | undefined): SmsGroup[] {
  if (!session) return [];
  if (session.is_owner) return [...SMS_GROUPS];
  const given = new Set(session.sms_categories ?? []);
  return SMS_GROUPS.filter((group) => given.has(group.category));
}

/** The section button is offered in legal offices to members with the SMS permission, or the owner. */
export function showsSmsSection(session: SmsSessionFields | undefined, mayView: boolean): boolean {
  return !!session && session.workspace_type === 'legal' && (!!session.is_owner || mayView);
}

export type SmsInboxState = 'no-permission' | 'no-groups' | 'link' | 'inbox';

export function inboxState(session: SmsSessionFields | undefined, mayView: boolean): SmsInboxState {
  if (!session || !(session.is_owner || mayView)) return 'no-permission';
  if (allowedGroups(session).length === 0) return 'no-groups';
  return session.sms_is_mobile_linked ? 'inbox' : 'link';
}

const countOf = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0);

/**
 * The section badge: the counts read for the current contacts filter, without unclassified texts.
 * "ALL" holds the same messages as the categories again, so it is left out rather than counted twice.
 */
export function sectionBadge(entries: readonly SmsCount[] | undefined, contactsFilter: boolean): number {
  return (entries ?? [])
    .filter((entry) => entry && entry.with_sender === contactsFilter && entry.category !== 'UNCLASSIFIED' && entry.category !== 'ALL')
    .reduce((sum, entry) => sum + countOf(entry.count), 0);
}

/** A group's unread count for the current contacts filter. */
export function groupUnread(entries: readonly SmsCount[] | undefined, category: SmsGroupCategory, contactsFilter: boolean): number {
  const entry = (entries ?? []).find((item) => item && item.category === category && item.with_sender === contactsFilter);
  return countOf(entry?.count);
}

/** Sets a group's count (both filters) to `count`, or every SMS count when `category` is undefined. */
export function withGroupCount(entries: readonly SmsCount[], category: SmsGroupCategory | undefined, count: number): SmsCount[] {
  return entries.map((entry) => (!entry || (category !== undefined && entry.category !== category) ? entry : { ...entry, count: Math.max(0, count) }));
}

export interface SmsDevice {
  id: string;
  device_id?: string;
  device_name?: string;
  is_online?: boolean;
  stopped_sync_at?: string | null;
}

/** Devices that still sync; stopped ones are ignored everywhere. */
export const syncingDevices = (devices: readonly SmsDevice[] | undefined) => (devices ?? []).filter((device) => !device.stopped_sync_at);

export type SmsHealth = 'red' | 'green' | 'yellow';

export interface SectionLook {
  /** drawn inactive */
  inactive: boolean;
  /** the corner dot, when a phone is linked */
  dot: SmsHealth | null;
  tooltipKey: string;
}

export function sectionLook(linked: boolean, connected: boolean, devices: readonly SmsDevice[] | undefined): SectionLook {
  const syncing = syncingDevices(devices);
  const online = syncing.filter((device) => device.is_online).length;
  const allOnline = syncing.length > 0 && online === syncing.length;
  const inactive = !linked || !connected || !allOnline;
  let health: SmsHealth = 'yellow';
  if (!connected || online === 0) health = 'red';
  else if (allOnline) health = 'green';
  const tooltipKey =
    health === 'red' ? 'SMS.Contacted failed, Synchronizing is not happening' : health === 'green' ? 'SMS.Contacted, Synchronizing' : 'SMS.Contacted, but some phone devices are disconnected!';
  return { inactive, dot: linked ? health : null, tooltipKey };
}

/** The QR code rotates while the section shows, the connection is up, and no phone is linked or the dialog is open. */
export function qrTimerRuns(conditions: { sectionShown: boolean; connected: boolean; linked: boolean; dialogOpen: boolean }): boolean {
  return conditions.sectionShown && conditions.connected && (!conditions.linked || conditions.dialogOpen);
}

export const QR_ROTATION_MS = 35_000;

export interface SmsMessage {
  id: string;
  message?: string;
  sender?: { id?: string; name?: string };
  category?: string;
  case?: { id?: string } | null;
  task?: { id?: string } | null;
  calendar_session?: { id?: string } | null;
  created_at?: string;
  read?: boolean;
}

export type MenuAction =
  | { kind: 'link-contact' }
  | { kind: 'unlink-contact' }
  | { kind: 'convert'; category: SmsCategory }
  | { kind: 'auto-classify' }
  | { kind: 'open'; modalId: string }
  | { kind: 'create'; modalId: string }
  | { kind: 'uncategorise' }
  | { kind: 'copy' };

export interface MenuItem {
  labelKey: string;
  action: MenuAction;
}

export interface MenuSubject {
  /** allowed the "all" group */
  seesAll: boolean;
  /** the sender is a linked contact */
  linkedSender: boolean;
  legal: boolean;
}

const idOf = (record: { id?: string } | null | undefined) => (record?.id !== undefined && record.id !== null && String(record.id) !== '' ? String(record.id) : undefined);

/** The right-click menu of one message, in its order. */
export function messageMenu(message: SmsMessage, who: MenuSubject): MenuItem[] {
  const items: MenuItem[] = [];
  if (who.seesAll) items.push(who.linkedSender ? { labelKey: 'SMS.Unlink Contact', action: { kind: 'unlink-contact' } } : { labelKey: 'SMS.Link Contact', action: { kind: 'link-contact' } });
  const category = message.category ?? 'UNCLASSIFIED';
  if (category === 'UNCLASSIFIED') {
    items.push(
      { labelKey: 'SMS.Convert to task', action: { kind: 'convert', category: 'TASK' } },
      { labelKey: 'SMS.Convert to OTP', action: { kind: 'convert', category: 'CODE_OTP' } },
      { labelKey: 'SMS.Convert to appointment', action: { kind: 'convert', category: 'APPOINTMENT' } },
      { labelKey: 'SMS.Auto classify', action: { kind: 'auto-classify' } },
    );
  } else {
    if (category === 'CASE') {
      const caseId = idOf(message.case);
      if (caseId) items.push({ labelKey: who.legal ? 'SMS.Open related case' : 'SMS.Open related project', action: { kind: 'open', modalId: `case_detail_${caseId}` } });
      else items.push({ labelKey: who.legal ? 'SMS.Create case' : 'SMS.Create project', action: { kind: 'create', modalId: `create_case?sms_message_id=${message.id}` } });
    } else if (category === 'TASK') {
      const taskId = idOf(message.task);
      if (taskId) items.push({ labelKey: 'SMS.Open related task', action: { kind: 'open', modalId: `task_detail_${taskId}` } });
      else items.push({ labelKey: 'SMS.Create task', action: { kind: 'create', modalId: `create_task?sms_message_id=${message.id}` } });
    } else {
      const eventId = idOf(message.calendar_session);
      if (eventId) items.push({ labelKey: 'SMS.Open related appointment', action: { kind: 'open', modalId: `event_detail_${eventId}` } });
      else items.push({ labelKey: 'SMS.Create appointment', action: { kind: 'create', modalId: `create_event?sms_message_id=${message.id}` } });
    }
    if (who.seesAll) items.push({ labelKey: 'SMS.Remove the category', action: { kind: 'uncategorise' } });
  }
  items.push({ labelKey: 'SMS.Copy Selected Text', action: { kind: 'copy' } });
  return items;
}

/** The ids of linked contacts, as the messages request sends them when the contacts filter is on. */
export function senderIdsParam(contacts: readonly { id: string; linked_at?: string | null }[] | undefined, contactsFilter: boolean): string {
  if (!contactsFilter) return '';
  return (contacts ?? [])
    .filter((contact) => !!contact.linked_at)
    .map((contact) => String(contact.id))
    .join(',');
}

/** Unread messages after `id` in a list ordered oldest first: the group's count once `id` is read. */
export function unreadAfter(messages: readonly SmsMessage[], id: string): number {
  const at = messages.findIndex((message) => String(message.id) === String(id));
  if (at < 0) return 0;
  return messages.slice(at + 1).filter((message) => !message.read).length;
}

/** Ids compare as numbers when both are numeric text. */
export function newerId(a: string, b: string | null): boolean {
  if (b === null) return true;
  const [x, y] = [Number(a), Number(b)];
  return Number.isFinite(x) && Number.isFinite(y) ? x > y : a > b;
}
