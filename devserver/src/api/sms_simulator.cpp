// Stands in for the "Kelvora SMS" phone app in development and tests (mounted
// only with --dev-hooks): a phone links with the token of the QR code it
// scanned, reports online and offline, and uploads the texts it receives,
// classified as the app does unless the caller names a category.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/sms.h"
#include "core/crypto.h"
#include "http/body.h"
#include "rules/sms_classify.h"

#include <algorithm>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

Json phone_of(Services& s, const Json& body) {
    auto device = http::require_string(body, "deviceId", 200);
    // Looks up the device across all workspaces and takes the newest phone row when several exist.
    auto row = s.db.row("SELECT * FROM sms_phones WHERE device_id = ? ORDER BY id DESC LIMIT 1", {device});
    if (!row) throw ApiError(404, "deviceId", sms_codes::NOT_LINKED, "This mobile number is not linked to an account.");
    return *row;
}

Json phone_record(const Json& d) {
    return {{"id", id_text(d["id"])},         {"device_id", d["device_id"]},
            {"device_name", d["device_name"]}, {"workspaceId", id_text(d["workspace_id"])},
            {"is_online", int_or(d["is_online"]) != 0}, {"paused_at", d["paused_at"]},
            {"stopped_sync_at", d["stopped_sync_at"]}};
}

// Body: "token" (the QR value), optional "deviceId" and "deviceName".
Response link(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "token", 200);
    // Without a deviceId, each link makes a new device named "phone-" plus 12 random characters.
    auto device = http::optional_string(body, "deviceId", 200).value_or("phone-" + core::random_token().substr(0, 12));
    auto name = http::optional_string(body, "deviceName", 100).value_or("Android");
    store::Db::Transaction tx(s.db);
    // The token must be unused and unexpired. The lookup and the marking below share one
    // transaction.
    auto row = s.db.row("SELECT * FROM sms_link_tokens WHERE token_hash = ? AND used_at IS NULL AND expires_at > ?",
                        {core::token_hash(token), store::now_iso()});
    if (!row) throw ApiError(422, "token", sms_codes::LINK_INVALID, "The provided mobile link is invalid or has expired.");
    auto workspace_id = (*row)["workspace_id"].get<std::int64_t>();
    auto now = store::now_iso();
    // Marks the token used, so a single QR value links at most once.
    s.db.exec("UPDATE sms_link_tokens SET used_at = ? WHERE token_hash = ?", {now, (*row)["token_hash"]});
    // A phone that linked before (and was unlinked) comes back as the same device.
    s.db.exec("INSERT INTO sms_phones (workspace_id, device_id, device_name, is_online, linked_by_member_id, linked_at) "
              "VALUES (?, ?, ?, 1, ?, ?) ON CONFLICT (workspace_id, device_id) DO UPDATE SET stopped_sync_at = NULL, "
              "paused_at = NULL, is_online = 1, linked_at = excluded.linked_at",
              {workspace_id, device, name, (*row)["member_id"], now});
    tx.commit();
    // Every member of the workspace is told of the link, not only those with the inbox.
    if (s.live) s.live->emit_to_workspace(workspace_id, "sms:mobile-link:verify:success", {{"device_id", device}});
    auto phone = s.db.row("SELECT * FROM sms_phones WHERE workspace_id = ? AND device_id = ?", {workspace_id, device});
    return http::ok(phone_record(*phone), "Device linked");
}

// Body: "deviceId", "online" (boolean).
Response presence(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto phone = phone_of(s, body);
    if (!body.contains("online") || !body["online"].is_boolean())
        throw ApiError(422, "online", codes::REQUIRED_FIELD, "online must be true or false");
    bool online = body["online"].get<bool>();
    // Coming back online ends a temporary pause.
    s.db.exec(online ? "UPDATE sms_phones SET is_online = 1, paused_at = NULL WHERE id = ?" : "UPDATE sms_phones SET is_online = 0 WHERE id = ?",
              {phone["id"]});
    auto workspace_id = phone["workspace_id"].get<std::int64_t>();
    if (s.live)
        s.live->emit_to_workspace(workspace_id, online ? "sms:mobile-device:online" : "sms:mobile-device:offline",
                                  {{"device_id", phone["device_id"]}});
    return http::ok(phone_record(*s.db.row("SELECT * FROM sms_phones WHERE id = ?", {phone["id"]})));
}

std::int64_t sender_id(Services& s, std::int64_t workspace_id, const std::string& address, const std::string& name) {
    // When the insert is ignored, the existing sender keeps the name it was stored with, and the
    // given name is dropped.
    s.db.exec("INSERT OR IGNORE INTO sms_senders (workspace_id, address, name) VALUES (?, ?, ?)", {workspace_id, address, name});
    return (*s.db.row("SELECT id FROM sms_senders WHERE workspace_id = ? AND address = ?", {workspace_id, address}))["id"]
        .get<std::int64_t>();
}

// Body: "deviceId", "from" (number or sender name), optional "name", "message", optional "category".
Response incoming(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto phone = phone_of(s, body);
    // A stopped phone is refused before a paused one, so a phone that is both reports NOT_LINKED.
    if (!phone["stopped_sync_at"].is_null())
        throw ApiError(409, "deviceId", sms_codes::NOT_LINKED, "This mobile number is not linked to an account.");
    if (!phone["paused_at"].is_null())
        throw ApiError(409, "deviceId", codes::OPERATION_NOT_ALLOWED, "The phone paused its sync");
    auto from = http::require_string(body, "from", 100);
    auto name = http::optional_string(body, "name", 200).value_or(from);
    auto text = http::require_string(body, "message", 2000);
    // A category given by the caller wins over classify_sms, but it still has to be one of
    // kSmsCategories.
    auto category = http::optional_string(body, "category", 20).value_or(rules::classify_sms(text));
    if (std::find(kSmsCategories.begin(), kSmsCategories.end(), category) == kSmsCategories.end())
        throw ApiError(422, "category", sms_codes::CATEGORY_NOT_VALID, "The provided message category is not valid.");
    auto workspace_id = phone["workspace_id"].get<std::int64_t>();
    auto now = store::now_iso();
    std::int64_t id;
    {
        // The sender and the message are written together; the event goes out only after commit.
        store::Db::Transaction tx(s.db);
        auto sender = sender_id(s, workspace_id, from, name);
        id = s.db.insert("INSERT INTO sms_inbox (workspace_id, phone_id, sender_id, body, category, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                         {workspace_id, phone["id"], sender, text, category, now});
        tx.commit();
    }
    // Reads the sender back so the event carries the stored name, which may differ from the one in
    // the request.
    auto sender = s.db.row("SELECT s.id, s.name FROM sms_senders s JOIN sms_inbox m ON m.sender_id = s.id WHERE m.id = ?", {id});
    // Only members who may read this category receive the new message event.
    emit_to_sms_readers(s, workspace_id, category, "sms:mobile-link:new-message",
                        {{"message", text},
                         {"sender", {{"id", id_text((*sender)["id"])}, {"name", (*sender)["name"]}}},
                         {"category", category},
                         {"timestampReceived", now}});
    return http::ok({{"id", id_text(id)}, {"category", category}}, "SMS received", nullptr, 201);
}

// Body: "deviceId", "count" (1 to 20000): a long history for benchmarks, oldest first, no events.
Response generate(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto phone = phone_of(s, body);
    // Rejects a missing count, a non-integer count and values outside 1 to 20000 before any write.
    if (!body.contains("count") || !body["count"].is_number_integer() || body["count"].get<std::int64_t>() < 1 ||
        body["count"].get<std::int64_t>() > 20000)
        throw ApiError(422, "count", codes::INVALID_DATA, "count must be 1 to 20000");
    auto count = body["count"].get<std::int64_t>();
    auto category = http::optional_string(body, "category", 20).value_or("TASK");
    if (std::find(kSmsCategories.begin(), kSmsCategories.end(), category) == kSmsCategories.end())
        throw ApiError(422, "category", sms_codes::CATEGORY_NOT_VALID, "The provided message category is not valid.");
    auto workspace_id = phone["workspace_id"].get<std::int64_t>();
    store::Db::Transaction tx(s.db);
    // All generated messages share one fixed sender.
    auto sender = sender_id(s, workspace_id, "+966500000999", "بوابة ناجز");
    // Message i is dated count − i minutes ago. For count = 3 that gives 3, 2 and 1 minutes ago,
    // so ids and times rise together. Everything is written in one transaction and no events are
    // sent.
    for (std::int64_t i = 0; i < count; ++i)
        s.db.exec("INSERT INTO sms_inbox (workspace_id, phone_id, sender_id, body, category, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                  {workspace_id, phone["id"], sender,
                   "إشعار رقم " + std::to_string(i + 1) + ": يرجى مراجعة الطلب المقدم في البوابة.\nNotice " + std::to_string(i + 1),
                   category, store::iso_after(-(count - i) * 60)});
    tx.commit();
    return http::ok({{"count", count}}, "SMS generated");
}

}  // namespace

// These routes are mounted only with --dev-hooks and take no member session.
void register_sms_simulator_routes(http::Router& router, Services& s) {
    router.add("POST", "/__dev/sms/link", bind(s, link));
    router.add("POST", "/__dev/sms/presence", bind(s, presence));
    router.add("POST", "/__dev/sms/incoming", bind(s, incoming));
    router.add("POST", "/__dev/sms/generate", bind(s, generate));
}

}  // namespace api
