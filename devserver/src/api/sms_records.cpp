// The office records an SMS turns into: a case, a task (on the SMS workflow)
// or an appointment, each linked back to the message; the appointment record
// and the task workflows the SMS workflow is chosen from.
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/sms.h"
#include "api/task_records.h"
#include "http/body.h"

#include <cctype>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

constexpr const char* kEventNotFound = "ERCS_0001";

// The message named by "sms_message_id" (when given) that the member may read and that has no record of this kind yet.
std::optional<std::int64_t> source_message(Services& s, const MemberScope& scope, const Json& body, const char* column) {
    // With no sms_message_id, or a null one, the record is created unlinked.
    if (!body.contains("sms_message_id") || body["sms_message_id"].is_null()) return std::nullopt;
    auto id = http::parse_id(body["sms_message_id"]);
    auto row = id ? s.db.row("SELECT * FROM sms_inbox WHERE id = ? AND workspace_id = ?", {*id, scope.workspace_id}) : std::nullopt;
    auto access = sms_access(s, scope);
    // An unparseable id, a message of another workspace and a category the member may not read all
    // give the same 404.
    if (!row || !access.allowed || !access.reads((*row)["category"].get<std::string>()))
        throw ApiError(404, "sms_message_id", sms_codes::MESSAGE_NOT_FOUND, "The requested message was not found.");
    // Each message links to at most one record of each kind; a second attempt gets 409.
    if (!(*row)[column].is_null())
        throw ApiError(409, "sms_message_id", codes::OPERATION_NOT_ALLOWED, "The message already has this record");
    return id;
}

std::string required_name(const Json& body, const char* field) {
    // Takes at most 300 characters. A value made only of spaces, tabs or line breaks counts as
    // missing.
    auto name = http::require_string(body, field, 300);
    if (name.find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError(422, field, codes::REQUIRED_FIELD, std::string(field) + " is required");
    return name;
}

// Does nothing when no message was named.
void link_message(Services& s, std::optional<std::int64_t> message, const char* column, std::int64_t record) {
    // The column is one of our three constants, never input.
    if (message) s.db.exec(std::string("UPDATE sms_inbox SET ") + column + " = ? WHERE id = ?", {record, *message});
}

Response create_case(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    if (!role_allows(s, scope, "Case", TabAction::Create)) throw ApiError(403, "case", codes::PERMISSION_DENIED, "Permission denied");
    auto name = required_name(body, "name");
    auto number = http::optional_string(body, "case_number", 100).value_or("");
    // The message check and the link run inside the same transaction as the insert, so two
    // requests cannot both link the same message unseen.
    store::Db::Transaction tx(s.db);
    auto message = source_message(s, scope, body, "case_id");
    auto id = s.db.insert("INSERT INTO cases (workspace_id, name, case_number, created_at) VALUES (?, ?, ?, ?)",
                          {scope.workspace_id, name, number, store::now_iso()});
    link_message(s, message, "case_id", id);
    tx.commit();
    Json record = {{"id", id_text(id)}, {"name", name}, {"case_number", number}};
    // Listeners are notified only after commit, with the same record the caller gets back.
    if (s.live) s.live->notify_mutation(scope.workspace_id, "case-mutation", "create", id_text(id), record);
    return http::ok(record, "Case created successfully", nullptr, 201);
}

Response create_task(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    if (!task_allows(s, scope, TaskAction::Create)) throw ApiError(403, "task", codes::PERMISSION_DENIED, "Permission denied");
    auto name = required_name(body, "name");
    store::Db::Transaction tx(s.db);
    auto message = source_message(s, scope, body, "task_id");
    auto now = store::now_iso();
    // A new task is owned by, created by and assigned to the calling member only.
    auto id = core::create_task(s.db, NewTask{.workspace_id = scope.workspace_id,
                                              .name = name,
                                              .owner = scope.member_id,
                                              .creator = scope.member_id,
                                              .assignees = {scope.member_id},
                                              .created_at = now});
    // Tasks made from an SMS land on the workflow the office chose for them.
    if (message)
        s.db.exec("UPDATE tasks SET workflow_id = (SELECT workflow_id FROM sms_settings WHERE workspace_id = ?) WHERE id = ?",
                  {scope.workspace_id, id});
    link_message(s, message, "task_id", id);
    tx.commit();
    // The record is read back after commit so it carries whatever core::create_task and the
    // workflow update stored.
    Json record = task_record(s, *task_row(s, id, scope.workspace_id));
    if (s.live) s.live->notify_mutation(scope.workspace_id, "task-mutation", "create", id_text(id), record);
    return http::ok(record, "Task created successfully", nullptr, 201);
}

Json event_record(const Json& e) {
    return {{"id", id_text(e["id"])},      {"title", e["title"]},
            {"starts_at", e["starts_at"]}, {"notes", e["notes"]},
            {"created_at", e["created_at"]}, {"created_by", {{"id", id_text(e["created_by_member_id"])}, {"name", e["creator_name"]}}}};
}

// Accepts strings of 16 to 40 characters whose dashes, "T" and colon sit at their fixed positions
// with digits beside them. Anything after the minutes, such as seconds or a zone, is not checked.
bool iso_time(const std::string& t) {
    auto digit = [&](std::size_t i) { return i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) != 0; };
    return t.size() >= 16 && t.size() <= 40 && digit(0) && digit(3) && t[4] == '-' && digit(5) && digit(6) && t[7] == '-' &&
           digit(8) && digit(9) && t[10] == 'T' && digit(11) && digit(12) && t[13] == ':' && digit(14) && digit(15);
}

Response create_event(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    if (!role_allows(s, scope, "Calendar", TabAction::Create))
        throw ApiError(403, "calendar_session", codes::PERMISSION_DENIED, "Permission denied");
    auto title = required_name(body, "title");
    auto starts = http::require_string(body, "starts_at", 40);
    if (!iso_time(starts)) throw ApiError(422, "starts_at", codes::INVALID_DATA, "starts_at must be an ISO date and time");
    auto notes = http::optional_string(body, "notes", 2000);
    store::Db::Transaction tx(s.db);
    auto message = source_message(s, scope, body, "event_id");
    // Missing notes are stored as NULL, not as an empty string.
    auto id = s.db.insert("INSERT INTO calendar_events (workspace_id, title, starts_at, notes, created_by_member_id, created_at) "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {scope.workspace_id, title, starts, notes ? store::Value(*notes) : store::Value(nullptr), scope.member_id,
                           store::now_iso()});
    link_message(s, message, "event_id", id);
    tx.commit();
    // The LEFT JOIN keeps the event even if the creator's member row is gone; the creator name is
    // then null.
    auto row = s.db.row("SELECT e.*, m.display_name AS creator_name FROM calendar_events e LEFT JOIN members m ON "
                        "m.id = e.created_by_member_id WHERE e.id = ?",
                        {id});
    Json record = event_record(*row);
    if (s.live) s.live->notify_mutation(scope.workspace_id, "calendar-session-mutation", "create", id_text(id), record);
    return http::ok(record, "Appointment created successfully", nullptr, 201);
}

Response get_event(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params["id"]);
    auto row = id ? s.db.row("SELECT e.*, m.display_name AS creator_name FROM calendar_events e LEFT JOIN members m ON "
                             "m.id = e.created_by_member_id WHERE e.id = ? AND e.workspace_id = ?",
                             {*id, scope.workspace_id})
                  : std::nullopt;
    // A member without the calendar sees only the appointments they made; others are as good as absent.
    if (!row || (!role_allows(s, scope, "Calendar", TabAction::Get) && int_or((*row)["created_by_member_id"]) != scope.member_id))
        throw ApiError(404, "id", kEventNotFound, "Appointment not found");
    return http::ok(event_record(*row));
}

Response workflows(Services& s, Request& r) {
    auto scope = require_member(s, r);
    if (!task_allows(s, scope, TaskAction::Get)) throw ApiError(403, "workflow", codes::PERMISSION_DENIED, "Permission denied");
    Json list = Json::array();
    // Every workflow of the workspace is listed in id order, default or not.
    for (const auto& w : s.db.rows("SELECT * FROM task_workflows WHERE workspace_id = ? ORDER BY id", {scope.workspace_id}))
        list.push_back({{"id", id_text(w["id"])}, {"name", w["name"]}, {"is_default", int_or(w["is_default"]) != 0}});
    return http::ok(list);
}

}  // namespace

// Binds the create handlers that take an optional sms_message_id, plus the appointment read and
// workflow list.
void register_sms_record_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/cases", bind(s, create_case));
    router.add("POST", "/v2/tasks", bind(s, create_task));
    router.add("POST", "/v2/calendar-sessions", bind(s, create_event));
    router.add("GET", "/v2/calendar-sessions/{id}", bind(s, get_event));
    router.add("GET", "/v2/workflows", bind(s, workflows));
}

}  // namespace api
