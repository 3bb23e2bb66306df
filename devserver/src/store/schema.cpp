/*
 * Holds the database schema as an ordered list of SQL scripts and brings a database up to the
 * newest one. migrate reads the version kept in SQLite's user_version header field, then runs each
 * step from that index onward. Each step runs in its own transaction that also writes the new
 * version, so a step and its version number land together or not at all. A version of N means the
 * first N steps have run. Later steps alter tables made by earlier ones, so the steps only work in
 * order, and their ON DELETE rules act because Db turns foreign keys on.
 */
#include "store/schema.h"

#include <array>
#include <string_view>

namespace store {
namespace {

// Append new steps at the end; never edit a step that has shipped.
constexpr std::array<std::string_view, 10> kSteps = {
    // 1: accounts, sign-in, workspaces, roles and the office records the profile uses.
    R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  native_language TEXT NOT NULL DEFAULT 'ar',
  calendar_type TEXT,
  password_hash TEXT,
  email_verified INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  deleted_at TEXT
);
CREATE TABLE devices (
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  fingerprint TEXT NOT NULL,
  verified_at TEXT NOT NULL,
  PRIMARY KEY (user_id, fingerprint)
);
CREATE TABLE sessions (
  id_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  fingerprint TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  ended_at TEXT
);
CREATE TABLE verifications (
  token_hash TEXT PRIMARY KEY,
  chain_hash TEXT NOT NULL,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK (purpose IN ('signin', 'reset')),
  fingerprint TEXT NOT NULL DEFAULT '',
  code_hash TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  expires_at TEXT NOT NULL,
  verified_at TEXT,
  used_at TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE google_codes (
  code_hash TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
CREATE TABLE outbox (
  id INTEGER PRIMARY KEY,
  to_email TEXT NOT NULL COLLATE NOCASE,
  subject TEXT NOT NULL,
  body TEXT NOT NULL,
  code TEXT,
  verification_token TEXT,
  link TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX outbox_to ON outbox(to_email, id);
CREATE TABLE workspaces (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  domain TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL CHECK (type IN ('legal', 'business')),
  owner_user_id INTEGER REFERENCES users(id),
  created_at TEXT NOT NULL
);
CREATE TABLE tabs (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE
);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL
);
CREATE TABLE role_permissions (
  id INTEGER PRIMARY KEY,
  role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,
  tab_id INTEGER NOT NULL REFERENCES tabs(id),
  can_get INTEGER NOT NULL DEFAULT 0,
  can_get_private INTEGER NOT NULL DEFAULT 0,
  can_create INTEGER NOT NULL DEFAULT 0,
  can_update INTEGER NOT NULL DEFAULT 0,
  can_delete INTEGER NOT NULL DEFAULT 0,
  can_settings INTEGER NOT NULL DEFAULT 0,
  UNIQUE (role_id, tab_id)
);
CREATE TABLE members (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role_id INTEGER REFERENCES roles(id),
  display_name TEXT NOT NULL,
  is_owner INTEGER NOT NULL DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'removed')),
  channel_kinds TEXT NOT NULL DEFAULT '[]',
  fcm_token TEXT,
  created_at TEXT NOT NULL,
  UNIQUE (workspace_id, user_id)
);
CREATE TABLE chat_roles (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  permissions TEXT NOT NULL DEFAULT '{}'
);
CREATE TABLE chat_role_members (
  chat_role_id INTEGER NOT NULL REFERENCES chat_roles(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  PRIMARY KEY (chat_role_id, member_id)
);
CREATE TABLE invitations (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  email TEXT NOT NULL COLLATE NOCASE,
  token_hash TEXT NOT NULL UNIQUE,
  role_id INTEGER REFERENCES roles(id),
  invited_by_member_id INTEGER REFERENCES members(id),
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  accepted_at TEXT,
  password_set_at TEXT
);
CREATE TABLE currencies (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  code TEXT NOT NULL,
  name TEXT NOT NULL,
  symbol TEXT NOT NULL,
  is_primary INTEGER NOT NULL DEFAULT 0,
  UNIQUE (workspace_id, code)
);
CREATE TABLE leave_requests (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  reason TEXT,
  rejection_reason TEXT,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'approved', 'rejected')),
  leave_date TEXT,
  return_date TEXT,
  approved_by_member_id INTEGER REFERENCES members(id),
  created_at TEXT NOT NULL
);
CREATE INDEX leave_requests_member ON leave_requests(member_id, created_at);
CREATE TABLE error_reports (
  id INTEGER PRIMARY KEY,
  project TEXT NOT NULL,
  kind TEXT NOT NULL,
  event_id TEXT,
  payload TEXT NOT NULL,
  received_at TEXT NOT NULL
);
)sql",
    // 2: conversations and what hangs off them; later features fill these.
    R"sql(
CREATE TABLE chat_labels (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  position INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE chats (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  type TEXT NOT NULL CHECK (type IN ('private', 'group', 'case')),
  name TEXT,
  description TEXT,
  case_id INTEGER,
  label_id INTEGER REFERENCES chat_labels(id) ON DELETE SET NULL,
  is_private INTEGER NOT NULL DEFAULT 0,
  created_by_member_id INTEGER REFERENCES members(id),
  last_message_at TEXT,
  archived_at TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX chats_workspace ON chats(workspace_id, last_message_at);
CREATE TABLE chat_participants (
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  last_read_message_id INTEGER,
  joined_at TEXT NOT NULL,
  PRIMARY KEY (chat_id, member_id)
);
CREATE TABLE threads (
  id INTEGER PRIMARY KEY,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  root_message_id INTEGER,
  title TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'open',
  slowmode_seconds INTEGER NOT NULL DEFAULT 0,
  created_by_member_id INTEGER REFERENCES members(id),
  last_message_at TEXT,
  created_at TEXT NOT NULL
);
CREATE TABLE thread_participants (
  thread_id INTEGER NOT NULL REFERENCES threads(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  last_read_message_id INTEGER,
  joined_at TEXT NOT NULL,
  PRIMARY KEY (thread_id, member_id)
);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  thread_id INTEGER REFERENCES threads(id) ON DELETE CASCADE,
  sender_member_id INTEGER REFERENCES members(id),
  content TEXT NOT NULL DEFAULT '',
  reply_to_id INTEGER REFERENCES messages(id) ON DELETE SET NULL,
  forwarded_from_id INTEGER REFERENCES messages(id) ON DELETE SET NULL,
  kind TEXT NOT NULL DEFAULT 'text',
  created_at TEXT NOT NULL,
  updated_at TEXT,
  deleted_at TEXT
);
CREATE INDEX messages_chat ON messages(chat_id, id);
CREATE INDEX messages_thread ON messages(thread_id, id);
CREATE TABLE message_reactions (
  message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  react TEXT NOT NULL,
  created_at TEXT NOT NULL,
  PRIMARY KEY (message_id, member_id, react)
);
CREATE TABLE message_mentions (
  message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  PRIMARY KEY (message_id, member_id)
);
CREATE TABLE sms_devices (
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  linked_at TEXT NOT NULL,
  online INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sms_messages (
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  sender TEXT NOT NULL,
  body TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT 'OTHER',
  received_at TEXT NOT NULL,
  read_at TEXT
);
CREATE TABLE channels (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE channel_conversations (
  id INTEGER PRIMARY KEY,
  channel_id INTEGER NOT NULL REFERENCES channels(id) ON DELETE CASCADE,
  contact_name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'open',
  unread_count INTEGER NOT NULL DEFAULT 0,
  last_activity_at TEXT
);
)sql",
    // 3: chat core: list order, storage, receipts by read position, files, clients and cases.
    R"sql(
ALTER TABLE chats ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE chats ADD COLUMN updated_at TEXT;
ALTER TABLE chat_participants ADD COLUMN last_read_at TEXT;
ALTER TABLE chat_roles ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE messages ADD COLUMN metadata TEXT;
ALTER TABLE messages ADD COLUMN mention_everyone INTEGER NOT NULL DEFAULT 0;
CREATE INDEX chat_participants_member ON chat_participants(member_id);
CREATE INDEX message_mentions_member ON message_mentions(member_id, message_id);
CREATE TABLE storage_spaces (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  chat_id INTEGER REFERENCES chats(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL
);
CREATE INDEX storage_spaces_chat ON storage_spaces(chat_id);
CREATE TABLE files (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  storage_space_id INTEGER NOT NULL REFERENCES storage_spaces(id) ON DELETE CASCADE,
  token TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  created_by_member_id INTEGER REFERENCES members(id),
  created_at TEXT NOT NULL
);
CREATE TABLE message_attachments (
  message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
  file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (message_id, file_id)
);
CREATE TABLE clients (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'individual' CHECK (type IN ('individual', 'company')),
  is_trashed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE TABLE cases (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  client_id INTEGER REFERENCES clients(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  case_number TEXT NOT NULL DEFAULT '',
  is_trashed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
)sql",
    // 4: thread settings and read positions, tasks with checklist groups linked to thread messages.
    R"sql(
ALTER TABLE threads ADD COLUMN active_period_hours INTEGER NOT NULL DEFAULT 72;
ALTER TABLE threads ADD COLUMN allow_mentions INTEGER NOT NULL DEFAULT 1;
ALTER TABLE threads ADD COLUMN updated_at TEXT;
ALTER TABLE thread_participants ADD COLUMN last_read_at TEXT;
CREATE INDEX threads_chat ON threads(chat_id, last_message_at);
CREATE UNIQUE INDEX threads_root_message ON threads(root_message_id) WHERE root_message_id IS NOT NULL;
CREATE TABLE tasks (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  thread_id INTEGER REFERENCES threads(id) ON DELETE SET NULL,
  case_id INTEGER REFERENCES cases(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'todo' CHECK (status IN ('todo', 'in_progress', 'done')),
  owner_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  created_by_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX tasks_thread ON tasks(thread_id);
CREATE TABLE task_assignees (
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  PRIMARY KEY (task_id, member_id)
);
CREATE TABLE checklist_groups (
  id INTEGER PRIMARY KEY,
  task_id INTEGER NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  message_id INTEGER REFERENCES messages(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  position INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX checklist_groups_task ON checklist_groups(task_id, position);
CREATE TABLE checklist_items (
  id INTEGER PRIMARY KEY,
  group_id INTEGER NOT NULL REFERENCES checklist_groups(id) ON DELETE CASCADE,
  message_id INTEGER REFERENCES messages(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  is_completed INTEGER NOT NULL DEFAULT 0,
  is_moved INTEGER NOT NULL DEFAULT 0,
  position INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL
);
CREATE INDEX checklist_items_group ON checklist_items(group_id, position);
CREATE INDEX checklist_items_message ON checklist_items(message_id, position);
)sql",
    // The sender's temporary id: a client whose echo was lost finds its message by it.
    R"sql(
ALTER TABLE messages ADD COLUMN temp_id TEXT;
)sql",
    // External channels: connection state, conversation records of the shared inbox, their
    // messages, and the identity each member replies under.
    R"sql(
ALTER TABLE channels ADD COLUMN display_name TEXT;
ALTER TABLE channels ADD COLUMN status TEXT NOT NULL DEFAULT 'connected';
ALTER TABLE channels ADD COLUMN chatwoot_inbox_id INTEGER;
ALTER TABLE channels ADD COLUMN address TEXT;
ALTER TABLE channels ADD COLUMN secret_hash TEXT;
ALTER TABLE channels ADD COLUMN link_token TEXT;
ALTER TABLE channels ADD COLUMN backfilled INTEGER NOT NULL DEFAULT 0;
ALTER TABLE channel_conversations ADD COLUMN chatwoot_conversation_id INTEGER;
ALTER TABLE channel_conversations ADD COLUMN external_contact_id TEXT;
ALTER TABLE channel_conversations ADD COLUMN contact_avatar_url TEXT;
ALTER TABLE channel_conversations ADD COLUMN last_message_preview TEXT;
ALTER TABLE channel_conversations ADD COLUMN archived_at TEXT;
ALTER TABLE channel_conversations ADD COLUMN chat_id INTEGER REFERENCES chats(id) ON DELETE SET NULL;
CREATE INDEX channel_conversations_contact ON channel_conversations(channel_id, external_contact_id);
CREATE TABLE channel_messages (
  id INTEGER PRIMARY KEY,
  conversation_id INTEGER NOT NULL REFERENCES channel_conversations(id) ON DELETE CASCADE,
  sender TEXT NOT NULL CHECK (sender IN ('contact', 'agent', 'system')),
  sender_name TEXT,
  member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  member_name TEXT,
  role_name TEXT,
  content TEXT NOT NULL DEFAULT '',
  content_html TEXT,
  attachments TEXT NOT NULL DEFAULT '[]',
  created_at TEXT NOT NULL
);
CREATE INDEX channel_messages_conversation ON channel_messages(conversation_id, id);
CREATE TABLE channel_sender_prefs (
  conversation_id INTEGER NOT NULL REFERENCES channel_conversations(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  chat_role_id INTEGER REFERENCES chat_roles(id) ON DELETE CASCADE,
  PRIMARY KEY (conversation_id, member_id)
);
)sql",
    // The SMS inbox of linked phones: link tokens, phones, senders, messages with their records, read marks,
    // who sees which group; task workflows and appointments that SMS messages become.
    R"sql(
CREATE TABLE sms_link_tokens (
  token_hash TEXT PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  expires_at TEXT NOT NULL,
  used_at TEXT
);
CREATE TABLE sms_phones (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  device_name TEXT NOT NULL,
  is_online INTEGER NOT NULL DEFAULT 0,
  linked_by_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  linked_at TEXT NOT NULL,
  paused_at TEXT,
  stopped_sync_at TEXT,
  UNIQUE (workspace_id, device_id)
);
CREATE TABLE sms_senders (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  address TEXT NOT NULL,
  name TEXT NOT NULL,
  linked_at TEXT,
  UNIQUE (workspace_id, address)
);
CREATE TABLE task_workflows (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0
);
ALTER TABLE tasks ADD COLUMN workflow_id INTEGER REFERENCES task_workflows(id) ON DELETE SET NULL;
CREATE TABLE calendar_events (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  starts_at TEXT NOT NULL,
  notes TEXT,
  created_by_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE TABLE sms_inbox (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  phone_id INTEGER REFERENCES sms_phones(id) ON DELETE SET NULL,
  sender_id INTEGER NOT NULL REFERENCES sms_senders(id) ON DELETE CASCADE,
  body TEXT NOT NULL,
  category TEXT NOT NULL DEFAULT 'UNCLASSIFIED' CHECK (category IN ('CASE', 'TASK', 'APPOINTMENT', 'CODE_OTP', 'UNCLASSIFIED')),
  case_id INTEGER REFERENCES cases(id) ON DELETE SET NULL,
  task_id INTEGER REFERENCES tasks(id) ON DELETE SET NULL,
  event_id INTEGER REFERENCES calendar_events(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX sms_inbox_workspace ON sms_inbox(workspace_id, id);
CREATE INDEX sms_inbox_category ON sms_inbox(workspace_id, category, id);
CREATE TABLE sms_reads (
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  message_id INTEGER NOT NULL REFERENCES sms_inbox(id) ON DELETE CASCADE,
  PRIMARY KEY (member_id, message_id)
) WITHOUT ROWID;
CREATE INDEX sms_reads_message ON sms_reads(message_id);
CREATE TABLE sms_group_members (
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  category TEXT NOT NULL CHECK (category IN ('ALL', 'TASK', 'APPOINTMENT', 'CODE_OTP')),
  member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
  PRIMARY KEY (workspace_id, category, member_id)
);
CREATE TABLE sms_settings (
  workspace_id INTEGER PRIMARY KEY REFERENCES workspaces(id) ON DELETE CASCADE,
  workflow_id INTEGER REFERENCES task_workflows(id) ON DELETE SET NULL
);
)sql",
    // Call sessions of conversations and tasks, who took part, recordings and guest links.
    R"sql(
CREATE TABLE video_sessions (
  id INTEGER PRIMARY KEY,
  workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
  chat_id INTEGER NOT NULL REFERENCES chats(id) ON DELETE CASCADE,
  task_id INTEGER REFERENCES tasks(id) ON DELETE SET NULL,
  display_name TEXT NOT NULL DEFAULT '',
  room_name TEXT NOT NULL UNIQUE,
  created_by_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'ended')),
  started_at TEXT NOT NULL,
  ended_at TEXT,
  recording_status TEXT NOT NULL DEFAULT 'idle',
  last_voice_at TEXT,
  deleted_at TEXT
);
CREATE INDEX video_sessions_chat ON video_sessions(chat_id, status);
CREATE INDEX video_sessions_task ON video_sessions(task_id, started_at);
CREATE TABLE video_participants (
  id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES video_sessions(id) ON DELETE CASCADE,
  member_id INTEGER REFERENCES members(id) ON DELETE CASCADE,
  identity TEXT NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  is_active INTEGER NOT NULL DEFAULT 0,
  is_microphone_enabled INTEGER NOT NULL DEFAULT 0,
  joined_at TEXT NOT NULL,
  left_at TEXT,
  UNIQUE (session_id, identity)
);
CREATE TABLE video_recordings (
  id INTEGER PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES video_sessions(id) ON DELETE CASCADE,
  token TEXT NOT NULL UNIQUE,
  egress_id TEXT,
  status TEXT NOT NULL DEFAULT 'recording',
  size INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  ended_at TEXT
);
CREATE INDEX video_recordings_session ON video_recordings(session_id, id);
CREATE TABLE video_share_links (
  token_hash TEXT PRIMARY KEY,
  session_id INTEGER NOT NULL REFERENCES video_sessions(id) ON DELETE CASCADE,
  created_by_member_id INTEGER REFERENCES members(id) ON DELETE SET NULL,
  expires_at TEXT NOT NULL,
  revoked_at TEXT
);
)sql",
    // A role editor reloads its form when the role it shows has changed since.
    R"sql(
ALTER TABLE chat_roles ADD COLUMN updated_at TEXT;
)sql",
    // A Google code given to a native app's browser flow remembers its redirect and PKCE challenge.
    R"sql(
ALTER TABLE google_codes ADD COLUMN redirect_uri TEXT;
ALTER TABLE google_codes ADD COLUMN code_challenge TEXT;
)sql",
};

}  // namespace

int schema_version(Db& db) {
    auto row = db.row("PRAGMA user_version");
    // The 64-bit value is narrowed to int; the versions that migrate writes run from 1 up to the
    // step count.
    return row ? static_cast<int>((*row)["user_version"].get<std::int64_t>()) : 0;
}

// The count of steps is the target version: with 10 scripts, a fully migrated database stores
// user_version 10. Appending a step raises this answer by one and makes migrate run just that step
// on databases already at the previous newest version.
int newest_schema_version() { return static_cast<int>(kSteps.size()); }

// Running it again does nothing: at the newest version the loop condition is false at once and
// nothing is executed. A database whose stored version is at or above the step count is left
// untouched, since the loop only climbs towards kSteps.size().
void migrate(Db& db) {
    // version doubles as the index of the next step to run. For example, a database at version 7
    // runs kSteps[7], kSteps[8] and kSteps[9], committing versions 8, 9 and 10 one after another.
    // A new database at 0 runs all ten steps in ten separate transactions.
    for (int version = schema_version(db); version < static_cast<int>(kSteps.size()); ++version) {
        // A new Transaction per step takes the connection's recursive mutex for the whole step and
        // issues BEGIN IMMEDIATE, so no other thread sharing this Db runs statements in between.
        // The exec_script calls below lock the same mutex again and pass because this thread
        // already holds it.
        Db::Transaction tx(db);
        // sqlite3_exec runs every statement of the script in order and stops at the first failure,
        // which exec_script turns into a DbError. The throw skips commit, so tx's destructor rolls
        // the whole step back, table changes included, since SQLite's schema statements are
        // transactional. user_version keeps its old value, and the next migrate retries the same
        // step from its start; steps committed before it stay in place.
        db.exec_script(kSteps[static_cast<std::size_t>(version)]);
        // user_version takes no bound parameter; the value is our own loop counter.
        db.exec_script("PRAGMA user_version = " + std::to_string(version + 1));
        // Committing here makes the step count: the version bump and the step's changes land in
        // one transaction. The done_ flag that commit sets stops tx's destructor at the end of
        // this iteration from rolling them back, and the mutex is released only when tx leaves
        // scope.
        tx.commit();
    }
}

}  // namespace store
