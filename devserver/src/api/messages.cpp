// The message cursor of a conversation: newest first, pages older ("up") or
// newer ("down") than a known message, with meta.has_more.
#include "api/chat_records.h"
#include "http/body.h"

#include <algorithm>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// The server's page size; clients send none.
constexpr std::int64_t kPageSize = 30;

Response cursor(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto chat_id = http::parse_id_text(r.path_params.at("id"));
    if (!chat_id) throw ApiError(404, "id", codes::CHAT_NOT_FOUND, "Chat not found");
    require_chat_member(s, *chat_id, scope);
    return message_cursor(s, r, "m.chat_id = ? AND m.thread_id IS NULL", *chat_id, participants_of(s, *chat_id));
}

}  // namespace

http::Response message_cursor(Services& s, const http::Request& r, const std::string& timeline, std::int64_t owner,
                              const std::vector<Participant>& participants) {
    auto direction = r.query_value("direction");
    if (direction.empty()) direction = "up";
    if (direction != "up" && direction != "down")
        throw ApiError(422, "direction", codes::INVALID_DATA, "direction must be up or down");
    auto anchor_text = r.query_value("messageId");
    std::optional<std::int64_t> anchor;
    if (!anchor_text.empty() && anchor_text != "-1") {
        anchor = http::parse_id_text(anchor_text);
        // The cursor must be a message of this timeline, so ids of others reveal nothing.
        if (!anchor || !s.db.row("SELECT 1 AS ok FROM messages m WHERE m.id = ? AND " + timeline, {*anchor, owner}))
            throw ApiError(404, "messageId", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
    }

    const std::string base = std::string(kMessageSelect) + "WHERE " + timeline + " AND m.deleted_at IS NULL ";
    Json rows;
    if (direction == "down" && anchor) {
        rows = s.db.rows(base + "AND m.id > ? ORDER BY m.id ASC LIMIT ?", {owner, *anchor, kPageSize + 1});
    } else if (anchor) {
        rows = s.db.rows(base + "AND m.id < ? ORDER BY m.id DESC LIMIT ?", {owner, *anchor, kPageSize + 1});
    } else {
        rows = s.db.rows(base + "ORDER BY m.id DESC LIMIT ?", {owner, kPageSize + 1});
    }
    // "down" without a known message is the newest page, where nothing newer exists.
    bool has_more = static_cast<std::int64_t>(rows.size()) > kPageSize && !(direction == "down" && !anchor);
    if (static_cast<std::int64_t>(rows.size()) > kPageSize) rows.erase(rows.end() - 1);
    if (direction == "down" && anchor) std::reverse(rows.begin(), rows.end());

    Json data = Json::array();
    for (const auto& row : rows) data.push_back(message_record(s, row, participants));
    return http::ok(data, "", {{"has_more", has_more}, {"per_page", kPageSize}});
}

void register_message_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/chats/{id}/messages/cursor", bind(s, cursor));
}

}  // namespace api
