// The messaging networks behind the channels, simulated for development and tests (mounted
// only with --dev-hooks): a contact writes into a connected channel, the network's side of
// the office's replies can be read back, and a phone scans a WhatsApp link code.
#include "api/channel_records.h"
#include "api/chat_records.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Looks the channel up by channelId alone, with no member or workspace check, since the caller
// plays the network; a missing or unparsable id is 422, an unknown one 404.
Json require_sim_channel(const Services& s, const Json& body) {
    auto id = body.contains("channelId") ? http::parse_id(body["channelId"]) : std::nullopt;
    if (!id) throw ApiError(422, "channelId", codes::REQUIRED_FIELD, "channelId is required");
    auto channel = s.db.row("SELECT * FROM channels WHERE id = ?", {*id});
    if (!channel) throw ApiError(404, "channelId", codes::RESOURCE_NOT_FOUND, "Channel not found");
    return *channel;
}

Response contact_message(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto channel = require_sim_channel(s, body);
    // A network only delivers to a channel that is linked.
    if (channel["status"] != "connected")
        throw ApiError(409, "channelId", codes::OPERATION_NOT_ALLOWED, "The channel is not connected");
    // Limits: contact id and name 200 bytes, content 16384 bytes and allowed blank, HTML 65536
    // bytes; an absent name or HTML becomes empty.
    ContactMessage message;
    message.channel_id = int_or(channel["id"]);
    message.contact_id = http::require_string(body, "contactId", 200);
    message.contact_name = http::optional_string(body, "contactName", 200).value_or("");
    message.content = http::require_string(body, "content", 16384, /*allow_blank=*/true);
    message.content_html = http::optional_string(body, "contentHtml", 65536).value_or("");
    if (body.contains("attachments")) {
        const auto& list = body["attachments"];
        // At most 10 attachments, each an object with a string url; type defaults to file and name
        // to empty.
        if (!list.is_array() || list.size() > 10)
            throw ApiError(422, "attachments", codes::INVALID_DATA, "attachments must be a list of at most 10");
        for (const auto& a : list) {
            if (!a.is_object() || !a.contains("url") || !a["url"].is_string())
                throw ApiError(422, "attachments", codes::INVALID_DATA, "Each attachment needs a url");
            message.attachments.push_back({{"type", a.value("type", "file")}, {"url", a["url"]}, {"name", a.value("name", "")}});
        }
    }
    // Blank content is accepted only when an attachment carries the message.
    if (message.content.empty() && message.attachments.empty())
        throw ApiError(422, "content", codes::REQUIRED_FIELD, "A message needs content or an attachment");
    auto received = receive_contact_message(s.db, message);
    auto workspace = int_or(channel["workspace_id"]);
    // No member is excluded, so every member receives the unread delta.
    announce_conversation(s, workspace, "message", id_text(received.conversation_id), received.unread_delta);
    return http::ok({{"conversationId", id_text(received.conversation_id)}}, "Delivered", nullptr, 201);
}

// What the network received from the office, oldest first.
Response received_replies(Services& s, Request& r) {
    // The channel id comes from the query string and is not checked against the channels table, so
    // an unknown id just yields an empty list.
    auto id = http::parse_id_text(r.query_value("channelId"));
    if (!id) throw ApiError(422, "channelId", codes::REQUIRED_FIELD, "channelId is required");
    Json list = Json::array();
    // Only agent messages are returned, in message id order, with the contact's network id from
    // the conversation.
    for (const auto& m : s.db.rows(
             "SELECT m.*, cc.external_contact_id FROM channel_messages m JOIN channel_conversations cc ON cc.id = "
             "m.conversation_id WHERE cc.channel_id = ? AND m.sender = 'agent' ORDER BY m.id",
             {*id}))
        list.push_back({{"conversationId", id_text(m["conversation_id"])},
                        {"contactId", m["external_contact_id"]},
                        {"senderName", m["sender_name"]},
                        {"memberName", m["member_name"]},
                        {"roleName", m["role_name"]},
                        {"content", m["content"]},
                        {"created_at", m["created_at"]}});
    return http::ok(list);
}

Response scan_whatsapp_qr(Services& s, Request& r) {
    auto channel = require_sim_channel(s, http::parse_object(r));
    // Only a whatsapp_qr channel still holding a link token can be scanned; a second scan finds
    // the token cleared and gets 409.
    if (channel["kind"] != "whatsapp_qr" || channel["link_token"].is_null())
        throw ApiError(409, "channelId", codes::OPERATION_NOT_ALLOWED, "No link code is waiting for a scan");
    // Linking marks the channel connected and derives its address from its id, e.g. channel 7
    // becomes wa7.
    s.db.exec("UPDATE channels SET status = 'connected', link_token = NULL, address = ? WHERE id = ?",
              {"wa" + std::to_string(int_or(channel["id"])), channel["id"]});
    return http::ok({{"channelId", id_text(channel["id"])}, {"state", "open"}}, "Linked");
}

}  // namespace

void register_channel_sim_routes(http::Router& router, Services& s) {
    router.add("POST", "/__dev/channels/contact-message", bind(s, contact_message));
    router.add("GET", "/__dev/channels/received", bind(s, received_replies));
    router.add("POST", "/__dev/channels/whatsapp-qr/scan", bind(s, scan_whatsapp_qr));
}

}  // namespace api
