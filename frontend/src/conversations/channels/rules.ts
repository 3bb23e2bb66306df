// Pure rules of the channel inbox: brands, names, the shown list and its counts, the backfill
// key, input shapes of the connect flows, and which text a failure shows.
import type { Channel, ChannelConversation, ConversationPage, EmailSettings, ReadFilter } from './types';

export type Provider = 'telegram' | 'email' | 'whatsapp' | 'whatsapp_qr' | 'instagram' | 'messenger';

export interface Brand {
  provider: Provider;
  color: string;
  labelKey: string;
  available: boolean;
  /** the kind a connection of this brand creates */
  kind: string;
}

export const BRANDS: readonly Brand[] = [
  { provider: 'telegram', color: '#229ED9', labelKey: 'Channels.brand.telegram', available: true, kind: 'telegram' },
  { provider: 'email', color: '#9CA3AF', labelKey: 'Channels.brand.email', available: true, kind: 'email' },
  { provider: 'whatsapp', color: '#25D366', labelKey: 'Channels.brand.whatsapp', available: true, kind: 'whatsapp_cloud' },
  { provider: 'whatsapp_qr', color: '#25D366', labelKey: 'Channels.brand.whatsapp_qr', available: true, kind: 'whatsapp_qr' },
  { provider: 'instagram', color: '#E1306C', labelKey: 'Channels.brand.instagram', available: false, kind: 'instagram' },
  { provider: 'messenger', color: '#0084FF', labelKey: 'Channels.brand.messenger', available: false, kind: 'messenger' },
];

const PROVIDER_OF: Record<string, Provider> = {
  telegram: 'telegram',
  email: 'email',
  whatsapp_cloud: 'whatsapp',
  whatsapp_qr: 'whatsapp',
  instagram: 'instagram',
  messenger: 'messenger',
};

/** The badge of a kind; kinds without a brand (sms, web) have none. */
export function providerOf(kind: string | undefined): Brand | undefined {
  const provider = kind ? PROVIDER_OF[kind] : undefined;
  return provider ? BRANDS.find((brand) => brand.provider === provider) : undefined;
}

/** The label of a kind: the two WhatsApp kinds are told apart, the others carry their brand's. */
export function kindLabelKey(kind: string | undefined): string {
  if (kind === 'whatsapp_qr') return 'Channels.brand.whatsapp_qr';
  return providerOf(kind)?.labelKey ?? `Channels.kind.${kind ?? 'unknown'}`;
}

export function conversationName(conversation: Pick<ChannelConversation, 'contact_name' | 'chatwoot_conversation_id'>): string {
  const name = conversation.contact_name?.trim();
  return name ? name : `#${conversation.chatwoot_conversation_id ?? ''}`;
}

/** The set of channels a backfill was made for: ids and inbox ids, sorted and joined. */
export function channelSignature(channels: readonly Channel[]): string {
  return channels
    .map((channel) => `${channel.id}:${channel.chatwoot_inbox_id ?? ''}`)
    .sort()
    .join(',');
}

export interface BackfillInputs {
  channelsLoaded: boolean;
  channels: readonly Channel[];
  activeLoading: boolean;
  lastSignature: string | null;
}

/** The signature to import for now, or null when nothing is due. */
export function backfillDue({ channelsLoaded, channels, activeLoading, lastSignature }: BackfillInputs): string | null {
  if (!channelsLoaded || channels.length === 0 || activeLoading) return null;
  const signature = channelSignature(channels);
  return signature === lastSignature ? null : signature;
}

/** The conversations of all loaded pages, each once (a row can move between pages while paging). */
export function mergePages(pages: readonly ConversationPage[] | undefined): ChannelConversation[] {
  const seen = new Set<string>();
  const out: ChannelConversation[] = [];
  for (const page of pages ?? [])
    for (const item of page.items ?? []) {
      const id = String(item.id);
      if (seen.has(id)) continue;
      seen.add(id);
      out.push(item);
    }
  return out;
}

const unread = (conversation: ChannelConversation) => (Number(conversation.unread_count) || 0) > 0;

/** What the list shows for the read filter, leaving out hidden channels. */
export function shownConversations(active: readonly ChannelConversation[], archived: readonly ChannelConversation[], filter: ReadFilter, hidden: ReadonlySet<string>): ChannelConversation[] {
  const source = filter === 'archived' ? archived : active;
  return source.filter((conversation) => !hidden.has(String(conversation.channel_id)) && (filter !== 'unread' || unread(conversation)));
}

/** The tab counts: of everything loaded, whatever channels are hidden. */
export function tabCounts(active: readonly ChannelConversation[], archived: readonly ChannelConversation[]): Record<ReadFilter, number> {
  return { all: active.length, unread: active.filter(unread).length, archived: archived.length };
}

export const countText = (count: number) => (count > 99 ? '99+' : String(count));

export const READ_FILTER_KEY = 'channels-inbox-read-filter';

export function parseReadFilter(value: string | null | undefined): ReadFilter {
  return value === 'unread' || value === 'archived' ? value : 'all';
}

/** BotFather's token: the bot's numeric id, a colon and the secret part. */
export const isBotToken = (token: string) => /^\d{6,12}:[A-Za-z0-9_-]{30,}$/.test(token.trim());

export const isEmailShape = (email: string) => /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(email);

export const isPort = (value: string) => /^\d{1,5}$/.test(value) && Number(value) >= 1 && Number(value) <= 65535;

export interface AdvancedMail {
  imapHost: string;
  imapPort: string;
  imapLogin: string;
  smtpHost: string;
  smtpPort: string;
  smtpLogin: string;
}

export const advancedComplete = (a: AdvancedMail) => !!(a.imapHost.trim() && isPort(a.imapPort) && a.imapLogin.trim() && a.smtpHost.trim() && isPort(a.smtpPort) && a.smtpLogin.trim());

/** The connect request: the open advanced fields, else the suggestion with its gaps filled. */
export function emailConnectBody(email: string, password: string, displayName: string, suggested: EmailSettings | null, advanced: AdvancedMail | null) {
  const base = { email, display_name: displayName.trim(), imap_password: password, smtp_password: password };
  if (advanced)
    return {
      ...base,
      imap_address: advanced.imapHost.trim(),
      imap_port: Number(advanced.imapPort),
      imap_login: advanced.imapLogin.trim(),
      imap_enable_ssl: suggested?.imap_enable_ssl ?? true,
      smtp_address: advanced.smtpHost.trim(),
      smtp_port: Number(advanced.smtpPort),
      smtp_login: advanced.smtpLogin.trim(),
      smtp_enable_ssl: suggested?.smtp_enable_ssl ?? true,
    };
  return {
    ...base,
    imap_address: suggested?.imap_address ?? '',
    imap_port: suggested?.imap_port ?? 993,
    imap_login: suggested?.imap_login || email,
    imap_enable_ssl: suggested?.imap_enable_ssl ?? true,
    smtp_address: suggested?.smtp_address ?? '',
    smtp_port: suggested?.smtp_port ?? 587,
    smtp_login: suggested?.smtp_login || email,
    smtp_enable_ssl: suggested?.smtp_enable_ssl ?? true,
  };
}

/** A QR image as an address: base64 PNG, or already a data address. */
export const qrSource = (value: string) => (value.startsWith('data:') ? value : `data:image/png;base64,${value}`);

export interface FailureShape {
  httpStatus?: number;
  fields?: { field?: string | string[]; message?: string }[];
  message?: string;
  requestMessage?: string;
}

const namesKind = (field: string | string[] | undefined) => (Array.isArray(field) ? field.includes('channel_kind') : field === 'channel_kind');

/**
 * The text of a failed step: a kind refusal in its own words; else the first field message,
 * the answer's message, the request's error text, and last the step's fixed text.
 */
export function failureText(failure: FailureShape, kindRefusal: string, fallback: string): string {
  if (failure.httpStatus === 403 && failure.fields?.some((field) => namesKind(field.field))) return kindRefusal;
  return failure.fields?.find((field) => field.message)?.message || failure.message || failure.requestMessage || fallback;
}
