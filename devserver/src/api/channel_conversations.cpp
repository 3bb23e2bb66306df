// Conversations of the shared inbox: paged lists (active and archived), a conversation's
// messages, replies under a chosen identity, read marks, bulk actions, and the office chat
// a conversation gets when a member starts a thread from one of its messages.
#include "api/channel_records.h"
#include "api/chat_records.h"
#include "api/realtime.h"
#include "core/create_chat.h"
#include "http/body.h"
#include "http/query.h"

#include <set>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Serves a workspace's shared inbox: keyset-paged conversation lists split into active and
// archived, message pages, replies sent under the office name or a chat role, read marks, bulk
// changes, and a private group chat tied to a conversation. Each handler first resolves the
// reader's MemberScope through require_channels_reader, and handlers for a single conversation go
// through open_conversation, which looks the conversation up within that workspace. Changes are
// pushed through announce_conversation with an unread delta that counts only conversations that
// are not archived. These constants bound list pages, message pages, reply length and bulk size.
constexpr std::int64_t kDefaultPage = 25;
constexpr std::int64_t kMaxPage = 100;
constexpr std::int64_t kMessagePage = 30;
constexpr std::size_t kMaxReplyCharacters = 4096;
constexpr std::size_t kMaxReplyBytes = kMaxReplyCharacters * 4;  // UTF-8 takes up to four bytes a character
constexpr std::size_t kMaxBulk = 500;

// A list cursor names the last row of the previous page: its activity time and id.
struct ListCursor {
    // The stored last_activity_at text of the previous page's last row, bound as is into the list
    // query.
    std::string at;
    // Zero means no cursor, and the query then skips the paging condition.
    std::int64_t id = 0;
};

std::optional<ListCursor> parse_cursor(const std::string& text) {
    // rfind splits at the last bar, so the time part may hold bars of its own; "a|b|7" gives at
    // "a|b" and id 7.
    auto bar = text.rfind('|');
    // An empty time part (bar at 0) or one longer than 40 characters is refused.
    if (bar == std::string::npos || bar == 0 || bar > 40) return std::nullopt;
    auto id = http::parse_id_text(std::string_view(text).substr(bar + 1));
    if (!id) return std::nullopt;
    return ListCursor{text.substr(0, bar), *id};
}

// The reader and the inbox conversation the path names.
struct OpenConversation {
    MemberScope scope;
    Json conversation;
};

// The conversation is looked up by the path's {id} inside the reader's workspace, so another
// workspace's conversation is never opened.
OpenConversation open_conversation(const Services& s, const Request& r) {
    auto scope = require_channels_reader(s, r);
    auto conversation = require_conversation(s, r.path_params.at("id"), scope.workspace_id);
    return {std::move(scope), std::move(conversation)};
}

Response list_conversations(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    // An absent limit falls back to 25; values above 100 are refused on the next line.
    auto limit = http::query_id(r, "limit", "limit must be 1 to 100").value_or(kDefaultPage);
    if (limit > kMaxPage) throw ApiError(422, "limit", codes::INVALID_DATA, "limit must be 1 to 100");
    auto view = r.query_value("view");
    if (!view.empty() && view != "archived" && view != "active")
        throw ApiError(422, "view", codes::INVALID_DATA, "view must be archived or active");
    auto status = r.query_value("status");
    if (!status.empty() && status != "open" && status != "resolved" && status != "pending" && status != "snoozed")
        throw ApiError(422, "status", codes::INVALID_DATA, "Unknown status");
    // Zero, or no channel_id, means all channels; each filter in the SQL has a "? = 0 OR" or "? =
    // '' OR" guard, so one statement covers it being on or off.
    auto channel = http::query_id(r, "channel_id").value_or(0);
    ListCursor cursor{"", 0};
    if (auto text = r.query_value("cursor"); !text.empty()) {
        auto parsed = parse_cursor(text);
        if (!parsed) throw ApiError(422, "cursor", codes::INVALID_DATA, "Invalid cursor");
        cursor = *parsed;
    }
    // Any view other than "archived", none included, lists active conversations.
    const std::string archived = view == "archived" ? "cc.archived_at IS NOT NULL" : "cc.archived_at IS NULL";
    // Keyset paging in (last_activity_at DESC, id DESC) order: with a cursor only rows strictly
    // after it return, including rows with the same time and a lower id. One row beyond limit is
    // fetched to learn whether another page exists.
    auto rows = s.db.rows(std::string(kConversationSelect) + " WHERE ch.workspace_id = ? AND " + archived +
                              " AND (? = 0 OR cc.channel_id = ?) AND (? = '' OR cc.status = ?)"
                              " AND (? = 0 OR cc.last_activity_at < ? OR (cc.last_activity_at = ? AND cc.id < ?))"
                              " ORDER BY cc.last_activity_at DESC, cc.id DESC LIMIT ?",
                          {scope.workspace_id, channel, channel, status, status, cursor.id, cursor.at, cursor.at, cursor.id,
                           limit + 1});
    Json items = Json::array();
    Json next = nullptr;
    for (std::size_t i = 0; i < rows.size() && static_cast<std::int64_t>(i) < limit; ++i) items.push_back(conversation_record(rows[i]));
    // The cursor names the last row shown, not the extra one, so the next page begins with that
    // extra row; with limit 25 and 26 rows it is built from rows[24].
    if (static_cast<std::int64_t>(rows.size()) > limit) {
        const auto& last = rows[static_cast<std::size_t>(limit - 1)];
        next = last["last_activity_at"].get<std::string>() + "|" + std::to_string(int_or(last["id"]));
    }
    return http::ok({{"items", items}, {"next_cursor", next}});
}

Response list_messages(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    auto before = http::query_id(r, "before", "before must be a message id").value_or(0);
    // Newest first with one spare row; before 0 starts from the newest message.
    auto rows = s.db.rows("SELECT * FROM channel_messages WHERE conversation_id = ? AND (? = 0 OR id < ?) ORDER BY id DESC "
                          "LIMIT ?",
                          {conversation["id"], before, before, kMessagePage + 1});
    bool more = static_cast<std::int64_t>(rows.size()) > kMessagePage;
    // The spare is the oldest row fetched, so it is dropped before the order is reversed.
    if (more) rows.erase(rows.size() - 1);
    Json items = Json::array();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) items.push_back(channel_message_record(*it));  // oldest first
    // rows.back() is the oldest message on the page: ids 100 down to 70 fetched, 70 dropped, gives
    // next_before 71, which fetches the messages just before it.
    Json next = more && !rows.empty() ? id_text(rows.back()["id"]) : Json(nullptr);
    return http::ok({{"items", items}, {"next_before", next}});
}

// The chat roles a member may reply under: their own, or every one for the owner.
Json reply_roles(const Services& s, const MemberScope& scope) {
    // Any non-zero is_owner selects every role in the workspace; other members get only the roles
    // they belong to, both ordered by id.
    Json roles = Json::array();
    auto rows = int_or(scope.member["is_owner"]) != 0
                    ? s.db.rows("SELECT id, name FROM chat_roles WHERE workspace_id = ? ORDER BY id", {scope.workspace_id})
                    : s.db.rows("SELECT c.id, c.name FROM chat_roles c JOIN chat_role_members m ON m.chat_role_id = c.id "
                                "WHERE m.member_id = ? ORDER BY c.id",
                                {scope.member_id});
    // Ids go out as text; current_role and choose_sender compare against this text form.
    for (const auto& row : rows) roles.push_back({{"id", id_text(row["id"])}, {"name", row["name"]}});
    return roles;
}

// The role the member replies under in this conversation, if it is still one of theirs.
Json current_role(const Services& s, const MemberScope& scope, const Json& conversation, const Json& roles) {
    // A null preference, or one naming a role the member no longer holds, yields null, which means
    // the workspace name.
    auto pref = s.db.row("SELECT chat_role_id FROM channel_sender_prefs WHERE conversation_id = ? AND member_id = ?",
                         {conversation["id"], scope.member_id});
    if (!pref || (*pref)["chat_role_id"].is_null()) return nullptr;
    auto id = id_text((*pref)["chat_role_id"]);
    for (const auto& role : roles)
        if (role["id"] == id) return role;
    return nullptr;
}

Response sender_options(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    auto roles = reply_roles(s, scope);
    auto current = current_role(s, scope, conversation, roles);
    // default_name is the name shown when current_role_id is null.
    return http::ok({{"default_name", scope.workspace["name"]},
                     {"roles", roles},
                     {"current_role_id", current.is_null() ? Json(nullptr) : current["id"]}});
}

Response choose_sender(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    auto body = http::parse_object(r);
    // The key must be present: an explicit null chooses the default name, while a missing key is
    // an error.
    if (!body.contains("role_id")) throw ApiError(422, "role_id", codes::REQUIRED_FIELD, "role_id is required (null for the default)");
    Json chosen = nullptr;
    if (!body["role_id"].is_null()) {
        auto id = http::parse_id(body["role_id"]);
        if (!id) throw ApiError(422, "role_id", codes::INVALID_DATA, "role_id must be an id or null");
        // Only roles from reply_roles can be chosen, so an owner may pick any workspace role and
        // others only their own; anything else answers 403.
        for (const auto& role : reply_roles(s, scope))
            if (role["id"] == std::to_string(*id)) chosen = role["id"];
        if (chosen.is_null()) throw ApiError(403, "role_id", codes::PERMISSION_DENIED, "You do not hold this role");
    }
    // Upsert keeps one preference row per conversation and member, replaced by each choice; null
    // stores the default.
    s.db.exec("INSERT INTO channel_sender_prefs (conversation_id, member_id, chat_role_id) VALUES (?, ?, ?) "
              "ON CONFLICT (conversation_id, member_id) DO UPDATE SET chat_role_id = excluded.chat_role_id",
              {conversation["id"], scope.member_id,
               chosen.is_null() ? store::Value(nullptr) : store::Value(std::stoll(chosen.get<std::string>()))});
    return http::ok({{"current_role_id", chosen}});
}

Response send_reply(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    // Replying uses the channel, so the member must pass the check for this channel kind; reading
    // messages does not need it.
    require_channel_kind(scope, conversation["channel_kind"].get<std::string>());
    // The byte cap admits 4096 four-byte characters; the character count below is the real limit.
    auto content = http::require_string(http::parse_object(r), "content", kMaxReplyBytes);
    std::size_t characters = 0;
    // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx); "é" is two bytes but
    // counts once.
    for (unsigned char c : content) characters += (c & 0xC0) != 0x80;
    if (characters > kMaxReplyCharacters)
        throw ApiError(422, "content", codes::INVALID_DATA, "A reply has at most 4096 characters");
    auto roles = reply_roles(s, scope);
    // The stored preference is checked again against the roles the member holds now.
    auto role = current_role(s, scope, conversation, roles);
    // The contact sees the office (or the chosen role), never the member's own name.
    std::string shown = role.is_null() ? scope.workspace["name"].get<std::string>() : role["name"].get<std::string>();
    auto at = store::now_iso();
    // The row keeps the member's id and display name next to the shown name, while sender_name
    // carries only the office or role.
    auto id = s.db.insert(
        "INSERT INTO channel_messages (conversation_id, sender, sender_name, member_id, member_name, role_name, content, "
        "created_at) VALUES (?, 'agent', ?, ?, ?, ?, ?, ?)",
        {conversation["id"], shown, scope.member_id, scope.member["display_name"],
         role.is_null() ? store::Value(nullptr) : store::Value(role["name"].get<std::string>()), content, at});
    // The preview holds at most the first 200 bytes of the reply.
    std::string preview = content.size() > 200 ? content.substr(0, 200) : content;
    while (!preview.empty() && (static_cast<unsigned char>(preview.back()) & 0xC0) == 0x80) preview.pop_back();
    s.db.exec("UPDATE channel_conversations SET last_activity_at = ?, last_message_preview = ? WHERE id = ?",
              {at, preview, conversation["id"]});
    // Announced with a zero unread delta, since the member's own reply adds nothing unread.
    announce_conversation(s, scope.workspace_id, "message", id_text(conversation["id"]), 0);
    // The stored row is read back so the answer has the same shape as list_messages items, with
    // status 201.
    return http::ok(channel_message_record(*s.db.row("SELECT * FROM channel_messages WHERE id = ?", {id})), "Sent", nullptr, 201);
}

Response mark_read(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    // An empty body is accepted.
    http::parse_object(r, /*allow_empty=*/true);
    auto unread = int_or(conversation["unread_count"]);
    // Already read: nothing changes and nothing is announced.
    if (unread == 0) return http::ok(nullptr);
    s.db.exec("UPDATE channel_conversations SET unread_count = 0 WHERE id = ?", {conversation["id"]});
    // Archived conversations are left out of the unread total, so marking one read announces 0; an
    // active one with 3 unread announces -3.
    bool counted = conversation["archived_at"].is_null();
    announce_conversation(s, scope.workspace_id, "read", id_text(conversation["id"]), counted ? -unread : 0, scope.member_id);
    return http::ok(nullptr, "Marked as read");
}

Response materialize(Services& s, Request& r) {
    auto [scope, conversation] = open_conversation(s, r);
    http::parse_object(r, /*allow_empty=*/true);
    // The existence check, the chat creation and the link update share one transaction.
    store::Db::Transaction tx(s.db);
    std::int64_t chat_id = int_or(conversation["chat_id"]);
    // A new chat is made when none is linked or the linked chat no longer exists.
    bool created = chat_id == 0 || !s.db.row("SELECT 1 AS ok FROM chats WHERE id = ?", {chat_id});
    if (created) {
        // A contact without a name gives a chat named "#" plus chatwoot_conversation_id, such as
        // "#17".
        std::string name = conversation["contact_name"].is_string() && !conversation["contact_name"].get<std::string>().empty()
                               ? conversation["contact_name"].get<std::string>()
                               : "#" + std::to_string(int_or(conversation["chatwoot_conversation_id"]));
        core::NewChat chat;
        chat.workspace_id = scope.workspace_id;
        chat.type = core::ChatType::Group;
        chat.name = name;
        chat.is_private = true;
        chat.creator = scope.member_id;
        // The creator is the only first member; other members join by materializing the same
        // conversation later.
        chat.members = {scope.member_id};
        chat.created_at = store::now_iso();
        chat_id = core::create_chat(s.db, chat);
        s.db.exec("UPDATE channel_conversations SET chat_id = ? WHERE id = ?", {chat_id, conversation["id"]});
    } else if (!chat_for_member(s, chat_id, scope.workspace_id, scope.member_id)) {
        // Another member made it first: whoever starts a thread there takes part.
        s.db.exec("INSERT OR IGNORE INTO chat_participants (chat_id, member_id, joined_at) VALUES (?, ?, ?)",
                  {chat_id, scope.member_id, store::now_iso()});
    }
    tx.commit();
    // The realtime side hears of the member only after commit; 201 tells the caller a chat was
    // created, 200 that it already existed.
    if (s.live) s.live->join_chat(chat_id, {scope.member_id});
    return http::ok({{"chat_id", std::to_string(chat_id)}}, "", nullptr, created ? 201 : 200);
}

Response bulk(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    auto body = http::parse_object(r);
    auto action = http::require_string(body, "action", 20);
    if (action != "archive" && action != "unarchive" && action != "mark_read" && action != "delete")
        throw ApiError(422, "action", codes::INVALID_DATA, "action must be archive, unarchive, mark_read or delete");
    if (!body.contains("conversation_ids") || !body["conversation_ids"].is_array() || body["conversation_ids"].empty())
        throw ApiError(422, "conversation_ids", codes::REQUIRED_FIELD, "conversation_ids must list at least one id");
    // The cap counts raw entries, duplicates included.
    if (body["conversation_ids"].size() > kMaxBulk)
        throw ApiError(422, "conversation_ids", codes::RESOURCE_LIMIT_EXCEEDED, "At most 500 conversations at once");
    std::vector<Json> rows;
    std::set<std::int64_t> seen;
    // Every id is parsed and looked up before the transaction, so one bad or foreign id ends the
    // request before any update.
    for (const auto& raw : body["conversation_ids"]) {
        auto id = http::parse_id(raw);
        if (!id) throw ApiError(422, "conversation_ids", codes::INVALID_DATA, "Each id must be an id");
        // Duplicates are skipped: [5, 5, 7] handles two conversations.
        if (!seen.insert(*id).second) continue;
        rows.push_back(require_conversation(s, std::to_string(*id), scope.workspace_id));
    }
    // Changing a conversation is using its channel; reading alone is not.
    if (action != "mark_read")
        for (const auto& c : rows) require_channel_kind(scope, c["channel_kind"].get<std::string>());
    // affected counts changed rows; delta is the change to the unread total of active
    // conversations.
    std::int64_t affected = 0, delta = 0;
    store::Db::Transaction tx(s.db);
    for (const auto& c : rows) {
        bool archived = !c["archived_at"].is_null();
        auto unread = int_or(c["unread_count"]);
        std::int64_t changed = 0;
        // Conversations already in the target state are skipped and add nothing; archiving one
        // active and one archived conversation gives affected 1.
        if (action == "archive" && !archived) {
            changed = s.db.exec("UPDATE channel_conversations SET archived_at = ? WHERE id = ?", {store::now_iso(), c["id"]});
            // Archiving removes its unread from the active total, and unarchiving adds it back.
            delta -= unread;
        } else if (action == "unarchive" && archived) {
            changed = s.db.exec("UPDATE channel_conversations SET archived_at = NULL WHERE id = ?", {c["id"]});
            delta += unread;
        } else if (action == "mark_read" && unread > 0) {
            changed = s.db.exec("UPDATE channel_conversations SET unread_count = 0 WHERE id = ?", {c["id"]});
            if (!archived) delta -= unread;
        } else if (action == "delete") {
            changed = s.db.exec("DELETE FROM channel_conversations WHERE id = ?", {c["id"]});
            if (!archived) delta -= unread;
        }
        affected += changed;
    }
    tx.commit();
    // One announcement covers the whole batch, with no conversation id and the summed delta.
    if (affected > 0) announce_conversation(s, scope.workspace_id, action, nullptr, delta);
    return http::ok({{"affected", affected}}, "Applied");
}

Response backfill(Services& s, Request& r) {
    auto scope = require_channels_reader(s, r);
    http::parse_object(r, /*allow_empty=*/true);
    // The simulated networks keep no history beyond what reached the inbox: importing marks
    // each connected channel as done, which keeps the request idempotent.
    auto changed = s.db.exec("UPDATE channels SET backfilled = 1 WHERE workspace_id = ? AND backfilled = 0 AND status = 'connected'",
                             {scope.workspace_id});
    // Announced only when some channel changed, so repeated requests stay silent.
    if (changed > 0) announce_conversation(s, scope.workspace_id, "backfill", nullptr, 0);
    return http::ok(nullptr, "Past conversations imported");
}

}  // namespace

// Routes that take {id} get their conversation through open_conversation; list, bulk and backfill
// work on the whole workspace.
void register_channel_conversation_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/channels/conversations", bind(s, list_conversations));
    router.add("POST", "/v2/channels/conversations/bulk", bind(s, bulk));
    router.add("POST", "/v2/channels/conversations/backfill", bind(s, backfill));
    router.add("GET", "/v2/channels/conversations/{id}/messages", bind(s, list_messages));
    router.add("POST", "/v2/channels/conversations/{id}/messages", bind(s, send_reply));
    router.add("POST", "/v2/channels/conversations/{id}/mark-read", bind(s, mark_read));
    router.add("POST", "/v2/channels/conversations/{id}/materialize", bind(s, materialize));
    router.add("GET", "/v2/channels/conversations/{id}/sender-options", bind(s, sender_options));
    router.add("POST", "/v2/channels/conversations/{id}/sender-pref", bind(s, choose_sender));
}

}  // namespace api
