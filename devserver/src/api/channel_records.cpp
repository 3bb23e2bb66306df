/*
 * Turns channel, conversation and message rows into the records the client reads, decides who may
 * use which channel kind, and stores messages that contacts send. Lookups by path id go through
 * require_channel and require_conversation, which only return rows of the caller's workspace and
 * answer 404 otherwise. receive_contact_message writes a message and updates its conversation in
 * one transaction, then reports how far the inbox's unread total moved. Callers pass that delta to
 * announce_conversation, which pushes it to members over the live connection so their counters
 * follow without a reload.
 */
#include "api/channel_records.h"

#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/workspace_rows.h"
#include "http/body.h"

#include <array>

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// The fixed set that known_channel_kind and, through it, require_kind accept; a kind outside it is
// refused before any permission check.
constexpr std::array<const char*, 8> kKinds = {"telegram", "whatsapp_cloud", "whatsapp_qr", "email",
                                               "sms",      "web",            "instagram",   "messenger"};

// Non-strings and empty strings both come back as null, so the client sees one absent value rather
// than "" for a blank column.
Json text_or_null(const Json& v) { return v.is_string() && !v.get<std::string>().empty() ? v : Json(nullptr); }

// Previews are one line of plain text, short enough for a list row.
std::string preview_of(const std::string& content) {
    // Line breaks become spaces first so the preview stays on one row; the 200 limit below counts
    // bytes, not characters.
    std::string line;
    for (char c : content) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    if (line.size() <= 200) return line;
    // If byte 200 is a UTF-8 continuation byte (top bits 10), step back to its lead byte so no
    // character is split; e.g. a two-byte letter at bytes 199–200 gives cut 199, and the letter is
    // dropped whole before the ellipsis.
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return line.substr(0, cut) + "…";
}

}  // namespace

// Linear scan of the eight names; the comparison is exact, so case matters.
bool known_channel_kind(const std::string& kind) {
    for (const char* k : kKinds)
        if (kind == k) return true;
    return false;
}

bool may_use_channel_kind(const MemberScope& scope, const std::string& kind) {
    // Owners pass before channel_kinds is read at all.
    if (int_or(scope.member["is_owner"]) != 0) return true;
    // channel_kinds is stored as JSON text; parsing without exceptions turns bad text into a
    // discarded value, which the is_array test then refuses.
    Json kinds = Json::parse(scope.member["channel_kinds"].get<std::string>(), nullptr, false);
    if (!kinds.is_array()) return false;
    // Entries that are not strings are skipped rather than rejected.
    for (const auto& k : kinds)
        if (k.is_string() && k.get<std::string>() == kind) return true;
    return false;
}

void require_channel_kind(const MemberScope& scope, const std::string& kind) {
    if (!may_use_channel_kind(scope, kind))
        throw ApiError(403, "channel_kind", codes::PERMISSION_DENIED, "You may not use channels of this kind");
}

// Membership is checked first, then the role's Get right on the Channels tab; most channel routes
// start here, before any kind check.
MemberScope require_channels_reader(const Services& s, const http::Request& r) {
    auto scope = require_member(s, r);
    if (!role_allows(s, scope, kChannelsTab, TabAction::Get))
        throw ApiError(403, "permission", codes::PERMISSION_DENIED, "Permission denied");
    return scope;
}

// Maps columns to client names: kind becomes channel_kind and the row's name becomes the inbox
// name; a null inbox number stays null instead of going through id_text.
Json channel_record(const Json& c) {
    return {{"id", id_text(c["id"])},
            {"channel_kind", c["kind"]},
            {"display_name", text_or_null(c["display_name"])},
            {"chatwoot_inbox_id", c["chatwoot_inbox_id"].is_null() ? Json(nullptr) : id_text(c["chatwoot_inbox_id"])},
            {"chatwoot_inbox_name", c["name"]},
            {"status", c["status"]},
            {"created_at", c["created_at"]}};
}

// Conversation lookups use this select so each row carries its channel's kind and workspace;
// callers append their own WHERE clause.
const char* const kConversationSelect =
    "SELECT cc.*, ch.kind AS channel_kind, ch.workspace_id AS workspace_id FROM channel_conversations cc "
    "JOIN channels ch ON ch.id = cc.channel_id";

// last_activity_at is sent as last_message_at; status, unread_count and archived_at pass through
// unchanged.
Json conversation_record(const Json& c) {
    return {{"id", id_text(c["id"])},
            {"channel_id", id_text(c["channel_id"])},
            {"channel_kind", c["channel_kind"]},
            {"contact_name", text_or_null(c["contact_name"])},
            {"contact_avatar_url", text_or_null(c["contact_avatar_url"])},
            {"chatwoot_conversation_id", c["chatwoot_conversation_id"].is_null() ? Json(nullptr) : id_text(c["chatwoot_conversation_id"])},
            {"external_contact_id", text_or_null(c["external_contact_id"])},
            {"status", c["status"]},
            {"unread_count", c["unread_count"]},
            {"last_message_preview", text_or_null(c["last_message_preview"])},
            {"last_message_at", c["last_activity_at"]},
            {"archived_at", c["archived_at"]}};
}

Json channel_message_record(const Json& m) {
    const std::string sender = m["sender"].get<std::string>();
    // A stored attachments value that is not a JSON array becomes an empty list, so the client can
    // always iterate it.
    Json attachments = Json::parse(m["attachments"].get<std::string>(), nullptr, false);
    if (!attachments.is_array()) attachments = Json::array();
    Json real_sender = nullptr;
    // Only agent messages name the member and role behind them; contact messages keep real_sender
    // null.
    if (sender == "agent")
        real_sender = {{"member_name", text_or_null(m["member_name"])}, {"role_name", text_or_null(m["role_name"])}};
    return {{"chatwoot_message_id", id_text(m["id"])},
            {"from", sender},
            {"sender_name", text_or_null(m["sender_name"])},
            {"sender_avatar_url", nullptr},
            {"real_sender", real_sender},
            {"content", m["content"]},
            {"content_html", text_or_null(m["content_html"])},
            {"attachments", attachments},
            {"created_at", m["created_at"]}};
}

Json require_channel(const Services& s, const std::string& id, std::int64_t workspace_id) {
    return require_workspace_row(s, {"channels", codes::RESOURCE_NOT_FOUND, "Channel not found"}, id, workspace_id);
}

Json require_conversation(const Services& s, const std::string& id, std::int64_t workspace_id) {
    // An id that does not parse skips the query and falls to the same 404 as an unknown or foreign
    // id, so callers cannot tell these cases apart.
    auto parsed = http::parse_id_text(id);
    auto row = parsed ? s.db.row(std::string(kConversationSelect) + " WHERE cc.id = ? AND ch.workspace_id = ?",
                                 {*parsed, workspace_id})
                      : std::nullopt;
    if (!row) throw ApiError(404, "id", codes::RESOURCE_NOT_FOUND, "Conversation not found");
    return *row;
}

std::int64_t channels_unread(const Services& s, const MemberScope& scope) {
    // Members whose role cannot read the Channels tab get 0 rather than an error.
    if (!role_allows(s, scope, kChannelsTab, TabAction::Get)) return 0;
    // Archived conversations are left out, and COALESCE turns an empty inbox into 0 instead of
    // null.
    auto row = s.db.row(
        "SELECT COALESCE(SUM(cc.unread_count), 0) AS n FROM channel_conversations cc JOIN channels ch ON ch.id = "
        "cc.channel_id WHERE ch.workspace_id = ? AND cc.archived_at IS NULL",
        {scope.workspace_id});
    return row ? int_or((*row)["n"]) : 0;
}

void announce_conversation(Services& s, std::int64_t workspace_id, const std::string& action, const Json& conversation_id,
                           std::int64_t unread_delta, std::optional<std::int64_t> except_member) {
    // Without a live service nothing is sent and the call returns at once.
    if (!s.live) return;
    Json payload = {{"action", action},
                    {"recordId", conversation_id},
                    {"data", {{"conversationId", conversation_id}, {"unreadDelta", unread_delta}}}};
    if (!except_member) {
        s.live->emit_to_workspace(workspace_id, "channel:conversation:mutation", payload);
        return;
    }
    // The acting member lowered their own counter already; the others still need the delta.
    for (const auto& m : s.db.rows("SELECT id FROM members WHERE workspace_id = ? AND id != ?", {workspace_id, *except_member}))
        s.live->emit(workspace_id, int_or(m["id"]), "channel:conversation:mutation", payload);
    // The acting member still gets the event, with unreadDelta 0, so their list refreshes without
    // the count being lowered twice.
    Json quiet = payload;
    quiet["data"]["unreadDelta"] = 0;
    s.live->emit(workspace_id, *except_member, "channel:conversation:mutation", quiet);
}

Received receive_contact_message(store::Db& db, const ContactMessage& message) {
    // An empty created_at means now; the same timestamp serves the message and the conversation's
    // last activity.
    const std::string at = message.created_at.empty() ? store::now_iso() : message.created_at;
    // The lookup, insert and updates run in one transaction, committed only at the end.
    store::Db::Transaction tx(db);
    auto existing = db.row("SELECT id, unread_count, archived_at FROM channel_conversations WHERE channel_id = ? AND "
                           "external_contact_id = ?",
                           {message.channel_id, message.contact_id});
    std::int64_t id = 0;
    // Each incoming message adds 1 to the inbox total.
    std::int64_t delta = 1;
    if (existing) {
        id = int_or((*existing)["id"]);
        // An archived conversation's unread count sits outside the inbox total, so reviving it
        // adds that count too: archived with 3 unread gives delta 1 + 3 = 4.
        if (!(*existing)["archived_at"].is_null()) delta += int_or((*existing)["unread_count"]);
        // An empty name never overwrites a known one.
        if (!message.contact_name.empty())
            db.exec("UPDATE channel_conversations SET contact_name = ? WHERE id = ?", {message.contact_name, id});
    } else {
        // The back end numbers conversations per installation; here per workspace, from 1001.
        auto next = db.row(
            "SELECT COALESCE(MAX(cc.chatwoot_conversation_id), 1000) + 1 AS n FROM channel_conversations cc JOIN "
            "channels ch ON ch.id = cc.channel_id WHERE ch.workspace_id = (SELECT workspace_id FROM channels WHERE id = ?)",
            {message.channel_id});
        // New conversations start at unread 0; the shared update below raises that to 1.
        id = db.insert(
            "INSERT INTO channel_conversations (channel_id, contact_name, status, unread_count, last_activity_at, "
            "chatwoot_conversation_id, external_contact_id) VALUES (?, ?, 'open', 0, ?, ?, ?)",
            {message.channel_id, message.contact_name, at, (*next)["n"], message.contact_id});
    }
    db.insert("INSERT INTO channel_messages (conversation_id, sender, sender_name, content, content_html, attachments, "
              "created_at) VALUES (?, 'contact', ?, ?, ?, ?, ?)",
              {id, message.contact_name.empty() ? store::Value(nullptr) : store::Value(message.contact_name), message.content,
               message.content_html.empty() ? store::Value(nullptr) : store::Value(message.content_html),
               message.attachments.dump(), at});
    // A message with only attachments is previewed by the first attachment's name, or a paperclip
    // when that has no name.
    const std::string preview = preview_of(message.content.empty() && !message.attachments.empty()
                                               ? message.attachments[0].value("name", std::string("📎"))
                                               : message.content);
    // A contact writing again brings an archived conversation back into the inbox.
    db.exec("UPDATE channel_conversations SET unread_count = unread_count + 1, last_activity_at = ?, "
            "last_message_preview = ?, archived_at = NULL, status = CASE WHEN status = 'resolved' THEN 'open' ELSE status END "
            "WHERE id = ?",
            {at, preview, id});
    tx.commit();
    return {id, delta};
}

}  // namespace api
