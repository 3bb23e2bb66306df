// Records of the external-channel inbox as the platform sends them.
export type ChannelKind = 'telegram' | 'whatsapp_cloud' | 'whatsapp_qr' | 'email' | 'sms' | 'web' | 'instagram' | 'messenger';
export type ChannelStatus = 'connected' | 'provisioning' | 'disconnected' | 'failed';
export type ConversationStatus = 'open' | 'resolved' | 'pending' | 'snoozed';
export type ReadFilter = 'all' | 'unread' | 'archived';

export interface Channel {
  id: string;
  channel_kind?: string;
  display_name?: string | null;
  chatwoot_inbox_id?: string | number | null;
  chatwoot_inbox_name?: string | null;
  status?: string;
}

export interface ChannelConversation {
  id: string;
  channel_id?: string;
  channel_kind?: string;
  contact_name?: string | null;
  contact_avatar_url?: string | null;
  chatwoot_conversation_id?: string | number | null;
  external_contact_id?: string | null;
  status?: string;
  unread_count?: number;
  last_message_preview?: string | null;
  last_message_at?: string | null;
  archived_at?: string | null;
}

export interface ConversationPage {
  items: ChannelConversation[];
  next_cursor: string | null;
}

export interface ChannelAttachment {
  type?: string;
  url?: string;
  name?: string;
}

export interface ChannelMessage {
  chatwoot_message_id: string | number;
  from?: string;
  sender_name?: string | null;
  sender_avatar_url?: string | null;
  real_sender?: { member_name?: string | null; role_name?: string | null } | null;
  content?: string | null;
  content_html?: string | null;
  attachments?: ChannelAttachment[];
  created_at?: string;
}

export interface MessagePage {
  items: ChannelMessage[];
  next_before: string | null;
}

export interface SenderOptions {
  default_name?: string;
  roles?: { id: string; name: string }[];
  current_role_id?: string | null;
}

export interface KindMember {
  id: string;
  name?: string;
  is_owner?: boolean;
}

export interface EmailSettings {
  provider?: string;
  detected?: boolean;
  imap_address?: string;
  imap_port?: number;
  imap_login?: string;
  imap_enable_ssl?: boolean;
  smtp_address?: string;
  smtp_port?: number;
  smtp_login?: string;
  smtp_enable_ssl?: boolean;
}
