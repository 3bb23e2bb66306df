// Hooks for tests and local development, mounted only with --dev-hooks.
#include "api/realtime.h"
#include "api/services.h"
#include "http/body.h"
#include "seed/demo.h"
#include "seed/demo_chats.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Returns the newest outbox rows, at most 100, highest id first. An empty or absent email query
// value lists every recipient; otherwise only rows whose to_email matches it exactly are listed.
// Each row is copied field by field, so a column not named here never reaches the response.
Response outbox(Services& s, Request& r) {
    auto email = r.query_value("email");
    auto rows = email.empty()
                    ? s.db.rows("SELECT * FROM outbox ORDER BY id DESC LIMIT 100")
                    : s.db.rows("SELECT * FROM outbox WHERE to_email = ? ORDER BY id DESC LIMIT 100", {email});
    Json list = Json::array();
    for (const auto& m : rows)
        list.push_back({{"id", m["id"]},
                        {"to", m["to_email"]},
                        {"subject", m["subject"]},
                        {"body", m["body"]},
                        {"code", m["code"]},
                        {"verificationToken", m["verification_token"]},
                        {"link", m["link"]},
                        {"created_at", m["created_at"]}});
    return http::ok(list);
}

Response emit(Services& s, Request& r) {
    auto body = http::parse_object(r);
    // parse_id gives nullopt for a value that is not an id, so a malformed workspaceId gets the
    // same 422 as a missing one.
    auto workspace = body.contains("workspaceId") ? http::parse_id(body["workspaceId"]) : std::nullopt;
    if (!workspace) throw ApiError(422, "workspaceId", codes::REQUIRED_FIELD, "workspaceId is required");
    auto event = http::require_string(body, "event", 200);
    std::optional<std::int64_t> member;
    // A null memberId is treated like an absent one and leaves member empty. A given id must parse
    // and must belong to the workspace, otherwise the request fails with 422 or 404.
    if (body.contains("memberId") && !body["memberId"].is_null()) {
        member = http::parse_id(body["memberId"]);
        if (!member) throw ApiError(422, "memberId", codes::INVALID_DATA, "memberId must be an id");
        auto row = s.db.row("SELECT 1 AS ok FROM members WHERE id = ? AND workspace_id = ?", {*member, *workspace});
        if (!row) throw ApiError(404, "memberId", codes::RESOURCE_NOT_FOUND, "No such member in the workspace");
    }
    // Body checks run first, so a bad request still gets its 422 or 404 while the realtime server
    // is down; only a valid request reaches this 503.
    if (!s.live) throw ApiError(503, "realtime", codes::INTERNAL_SERVER_ERROR, "Realtime server is not running");
    // A missing payload is sent as an empty object.
    Json payload = body.contains("payload") ? body["payload"] : Json::object();
    auto result = s.live->emit(*workspace, member, event, payload);
    return http::ok({{"sockets", result.sockets}, {"acks", result.acks}}, "Emitted");
}

Response error_reports(Services& s, Request&) {
    Json list = Json::array();
    for (const auto& e : s.db.rows("SELECT * FROM error_reports ORDER BY id DESC LIMIT 200")) {
        // Parsing with exceptions off yields a discarded value for text that is not JSON. Such a
        // payload is returned as its raw string instead of failing the whole listing.
        Json payload = Json::parse(e["payload"].get<std::string>(), nullptr, false);
        list.push_back({{"id", e["id"]},
                        {"project", e["project"]},
                        {"kind", e["kind"]},
                        {"event_id", e["event_id"]},
                        {"received_at", e["received_at"]},
                        {"payload", payload.is_discarded() ? Json(e["payload"]) : payload}});
    }
    return http::ok(list);
}

Response reset(Services& s, Request&) {
    // Replaces the stored data with the demo set, using the server config.
    seed::reset_to_demo(s.db, s.config);
    return http::ok(nullptr, "Data reset to the demo");
}

// Appends generated messages to a conversation (benchmarks of long timelines).
Response generate_messages(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto chat = body.contains("chatId") ? http::parse_id(body["chatId"]) : std::nullopt;
    if (!chat) throw ApiError(422, "chatId", codes::REQUIRED_FIELD, "chatId is required");
    // count defaults to seed::kLongHistory. An explicit value must be an integer from 1 to 100000,
    // so a float, a string or an out-of-range number is refused rather than clamped. The range
    // also keeps the cast to int below in bounds.
    std::int64_t count = seed::kLongHistory;
    if (body.contains("count")) {
        if (!body["count"].is_number_integer() || body["count"].get<std::int64_t>() < 1 ||
            body["count"].get<std::int64_t>() > 100000)
            throw ApiError(422, "count", codes::INVALID_DATA, "count must be 1 to 100000");
        count = body["count"].get<std::int64_t>();
    }
    auto written = seed::generate_messages(s.db, *chat, static_cast<int>(count));
    // Zero written messages is answered as an unknown chat.
    if (written == 0) throw ApiError(404, "chatId", codes::CHAT_NOT_FOUND, "Chat not found");
    return http::ok({{"chatId", std::to_string(*chat)}, {"count", written}}, "Messages generated");
}

}  // namespace

// Registers the development routes, all under /__dev, each handler bound to the shared Services.
void register_dev_routes(http::Router& router, Services& s) {
    router.add("GET", "/__dev/outbox", bind(s, outbox));
    router.add("POST", "/__dev/emit", bind(s, emit));
    router.add("GET", "/__dev/error-reports", bind(s, error_reports));
    router.add("POST", "/__dev/reset", bind(s, reset));
    router.add("POST", "/__dev/generate-messages", bind(s, generate_messages));
}

}  // namespace api
