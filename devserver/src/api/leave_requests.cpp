// Leave requests of the signed-in member: list, create, return from leave.
#include <cctype>

#include "api/realtime.h"
#include "api/services.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Each caller must select an approver_name column. The approver object is built only when
// approved_by_member_id is set and is null otherwise.
Json leave_record(const Json& row) {
    Json approver = nullptr;
    if (!row["approved_by_member_id"].is_null())
        approver = {{"id", row["approved_by_member_id"]}, {"name", row["approver_name"]}};
    return {{"id", row["id"]},
            {"workspace_member_id", row["member_id"]},
            {"reason", row["reason"]},
            {"rejection_reason", row["rejection_reason"]},
            {"status", row["status"]},
            {"leave_date", row["leave_date"]},
            {"return_date", row["return_date"]},
            {"approved_by", approver},
            {"created_at", row["created_at"]}};
}

Response list(Services& s, Request& r) {
    auto scope = require_member(s, r);
    std::int64_t member_id = scope.member_id;
    // By default the caller sees their own requests. Asking for another member needs the Settings
    // action on the "Leave Request" tab.
    auto asked = r.query_value("workspace_member_id");
    if (!asked.empty()) {
        auto id = http::parse_id_text(asked);
        if (!id) throw ApiError(422, "workspace_member_id", codes::INVALID_DATA, "workspace_member_id must be an id");
        if (*id != scope.member_id && !role_allows(s, scope, "Leave Request", TabAction::Settings))
            throw ApiError(403, "workspace_member_id", codes::PERMISSION_DENIED, "Permission denied");
        member_id = *id;
    }
    // page defaults to 1 and is capped at 1000000; perPage defaults to 10 and is capped at 100.
    // Page 3 with perPage 20 skips 40 rows.
    auto page = std::min<std::int64_t>(http::parse_id_text(r.query_value("page")).value_or(1), 1000000);
    auto per_page = std::min<std::int64_t>(http::parse_id_text(r.query_value("perPage")).value_or(10), 100);
    auto status = r.query_value("status");
    // Any status other than the three known ones turns the filter off rather than failing.
    bool filter = status == "pending" || status == "approved" || status == "rejected";
    store::Params params = {scope.workspace_id, member_id};
    if (filter) params.push_back(status);
    std::string where = std::string("l.workspace_id = ? AND l.member_id = ?") + (filter ? " AND l.status = ?" : "");
    // The count runs before LIMIT and OFFSET are appended to params, because it binds only the
    // WHERE placeholders.
    auto total = s.db.row("SELECT COUNT(*) AS n FROM leave_requests l WHERE " + where, params);
    params.push_back(per_page);
    params.push_back((page - 1) * per_page);
    Json items = Json::array();
    // Newest first; the id breaks ties between requests created at the same instant.
    for (const auto& row : s.db.rows(
             "SELECT l.*, a.display_name AS approver_name FROM leave_requests l "
             "LEFT JOIN members a ON a.id = l.approved_by_member_id WHERE " + where +
                 " ORDER BY l.created_at DESC, l.id DESC LIMIT ? OFFSET ?",
             params))
        items.push_back(leave_record(row));
    return http::ok(items, "", http::page_meta(page, per_page, (*total)["n"].get<std::int64_t>()));
}

Response create(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r, /*allow_empty=*/true);
    auto reason = http::optional_string(body, "reason", 2000);
    // The pending check and the insert share one transaction, so both act on the same view of the
    // data.
    store::Db::Transaction tx(s.db);
    // Only the member's newest request is checked, across all workspaces. A newest request that is
    // approved or rejected allows a new one.
    auto newest = s.db.row(
        "SELECT status FROM leave_requests WHERE member_id = ? ORDER BY created_at DESC, id DESC LIMIT 1",
        {scope.member_id});
    if (newest && (*newest)["status"] == "pending")
        throw ApiError(409, "leave_request", codes::HAS_PENDING_LEAVE_REQUEST, "Member has a pending leave request");
    auto id = s.db.insert("INSERT INTO leave_requests (workspace_id, member_id, reason, status, created_at) VALUES (?, ?, ?, 'pending', ?)",
              {scope.workspace_id, scope.member_id, reason ? store::Value(*reason) : store::Value(nullptr),
               store::now_iso()});
    tx.commit();
    // A fresh request has no approver, so a NULL approver_name stands in for the join.
    auto row = s.db.row(
        "SELECT l.*, NULL AS approver_name FROM leave_requests l WHERE l.id = ?", {id});
    Json record = leave_record(*row);
    if (s.live) s.live->notify_mutation(scope.workspace_id, "leave-request-mutation", "create", id, record);
    return http::ok(record, "Leave request created successfully", nullptr, 201);
}

Response return_from_leave(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // The body carries no fields but is still parsed, so a malformed one is refused; an empty body
    // is allowed.
    http::parse_object(r, /*allow_empty=*/true);
    auto id = http::parse_id_text(r.path_params["id"]);
    store::Db::Transaction tx(s.db);
    // The lookup is limited to the caller's own request in their workspace. An unparsable id or
    // someone else's request gives the same 404.
    auto row = id ? s.db.row("SELECT l.*, a.display_name AS approver_name FROM leave_requests l "
                             "LEFT JOIN members a ON a.id = l.approved_by_member_id "
                             "WHERE l.id = ? AND l.member_id = ? AND l.workspace_id = ?",
                             {*id, scope.member_id, scope.workspace_id})
                  : std::nullopt;
    if (!row) throw ApiError(404, "id", codes::LEAVE_REQUEST_NOT_FOUND, "Leave request not found");
    if ((*row)["status"] != "approved")
        throw ApiError(409, "id", codes::LEAVE_REQUEST_NOT_APPROVED, "Leave request is not approved");
    if (!(*row)["return_date"].is_null())
        throw ApiError(409, "id", codes::LEAVE_REQUEST_IS_HANDLED, "Leave request has already been handled");
    auto now = store::now_iso();
    // Timestamps are compared as text, which orders ISO times written in the same format. A
    // missing leave date counts as not started.
    if ((*row)["leave_date"].is_null() || (*row)["leave_date"].get<std::string>() > now)
        throw ApiError(409, "id", "ERB_0004", "The leave has not started yet");
    s.db.exec("UPDATE leave_requests SET return_date = ? WHERE id = ?", {now, *id});
    tx.commit();
    (*row)["return_date"] = now;
    Json record = leave_record(*row);
    if (s.live) s.live->notify_mutation(scope.workspace_id, "leave-request-mutation", "update", *id, record);
    return http::ok(record, "Return from leave processed successfully");
}

// Supervisors decide elsewhere in the platform; this stands in for them in development
// and tests. Body: "status" ("approved" or "rejected"), optional "rejectionReason",
// "leaveDate" (ISO time, default now) and "approverMemberId" (default the workspace's owner).
Response decide(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto id = http::parse_id_text(r.path_params["id"]);
    auto status = http::require_string(body, "status", 16);
    if (status != "approved" && status != "rejected")
        throw ApiError(422, "status", codes::INVALID_DATA, "status must be \"approved\" or \"rejected\"");
    auto rejection = http::optional_string(body, "rejectionReason", 2000);
    // When leaveDate is absent, the leave starts at the moment of the decision.
    auto leave_date = http::optional_string(body, "leaveDate", 40).value_or(store::now_iso());
    auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(leave_date[i])) != 0; };
    // Anything shorter than ten characters, or without dashes at positions 4 and 7, is refused
    // before any database work.
    if (leave_date.size() < 10 || leave_date[4] != '-' || leave_date[7] != '-' || !digit(0) || !digit(3) || !digit(5) ||
        !digit(6) || !digit(8) || !digit(9))
        throw ApiError(422, "leaveDate", codes::INVALID_DATA, "leaveDate must be an ISO date");
    store::Db::Transaction tx(s.db);
    auto row = id ? s.db.row("SELECT * FROM leave_requests WHERE id = ?", {*id}) : std::nullopt;
    if (!row) throw ApiError(404, "id", codes::LEAVE_REQUEST_NOT_FOUND, "Leave request not found");
    // Only a pending request can be decided, so deciding twice gives 409.
    if ((*row)["status"] != "pending")
        throw ApiError(409, "id", codes::LEAVE_REQUEST_IS_HANDLED, "Leave request has already been handled");
    auto workspace_id = (*row)["workspace_id"].get<std::int64_t>();
    std::optional<std::int64_t> approver;
    // An explicit approver must belong to the request's workspace. Otherwise the owner is used,
    // and a workspace with no owner leaves the approver empty.
    if (body.contains("approverMemberId") && !body["approverMemberId"].is_null()) {
        approver = http::parse_id(body["approverMemberId"]);
        if (!approver || !s.db.row("SELECT 1 AS ok FROM members WHERE id = ? AND workspace_id = ?", {*approver, workspace_id}))
            throw ApiError(422, "approverMemberId", codes::INVALID_DATA, "approverMemberId must be a member of the workspace");
    } else if (auto owner = s.db.row("SELECT id FROM members WHERE workspace_id = ? AND is_owner = 1 LIMIT 1", {workspace_id})) {
        approver = (*owner)["id"].get<std::int64_t>();
    }
    // An approval stores the leave date and approver and clears the rejection reason. A rejection
    // stores only the reason, and its leave date and approver stay null.
    bool approved = status == "approved";
    s.db.exec("UPDATE leave_requests SET status = ?, leave_date = ?, approved_by_member_id = ?, rejection_reason = ? WHERE id = ?",
              {status, approved ? store::Value(leave_date) : store::Value(nullptr),
               approved && approver ? store::Value(*approver) : store::Value(nullptr),
               !approved && rejection ? store::Value(*rejection) : store::Value(nullptr), *id});
    tx.commit();
    // The row is read again so the approver's display name comes from the join.
    auto updated = s.db.row("SELECT l.*, a.display_name AS approver_name FROM leave_requests l "
                            "LEFT JOIN members a ON a.id = l.approved_by_member_id WHERE l.id = ?",
                            {*id});
    Json record = leave_record(*updated);
    if (s.live) s.live->notify_mutation(workspace_id, "leave-request-mutation", "update", *id, record);
    return http::ok(record, approved ? "Leave request approved" : "Leave request rejected");
}

}  // namespace

void register_leave_request_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/leave-requests", bind(s, list));
    router.add("POST", "/v2/leave-requests", bind(s, create));
    router.add("PATCH", "/v2/leave-requests/{id}/return", bind(s, return_from_leave));
    // The decide route exists only when dev_hooks is enabled in the config.
    if (s.config.dev_hooks) router.add("POST", "/__dev/leave-requests/{id}/decide", bind(s, decide));
}

}  // namespace api
