// What members do to an existing thread: edit its settings, delete, close,
// join, leave, convert it to a task thread, remove a member.
#include "api/realtime.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "http/body.h"

namespace api {
using http::ApiError;
using http::FieldError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// The limit is in bytes because it is checked with std::string::size, so multi-byte UTF-8
// characters use up more than one unit each.
constexpr std::size_t kMaxNameBytes = 400;  // about 100 characters of Arabic text

// An id that does not parse answers 404, naming the path parameter as the field, the same as an id
// that parses but matches no thread.
std::int64_t path_id(const Request& r, const char* name = "id") {
    auto id = http::parse_id_text(r.path_params.at(name));
    if (!id) throw ApiError(404, name, codes::THREAD_NOT_FOUND, "Thread not found");
    return *id;
}

// What each action works on: the caller's scope, the thread row as loaded before the action, and
// that row's numeric id.
struct Target {
    MemberScope scope;
    Json thread;
    std::int64_t id;
};

// The caller is checked as a workspace member first, then as a reader of the thread's parent chat,
// so an unknown thread gives 404 and a chat the caller is not in gives 403.
Target target_of(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto thread = require_thread_reader(s, path_id(r), scope);
    return {scope, thread, thread["id"].get<std::int64_t>()};
}

// Builds the actor flags from the caller and thread and answers 403 unless the rules allow
// managing it.
void require_manager(const Services& s, const Target& t) {
    if (!rules::may_manage_thread(thread_actor(s, t.scope, t.thread)))
        throw ApiError(403, "thread", codes::PERMISSION_DENIED, "Permission denied");
}

// Reloads the row after the change so the answer shows the new values, with the caller's unread
// counts and the workspace's online list.
Response record_of(Services& s, const Target& t, const std::string& message) {
    return http::ok(thread_record(s, *thread_row(s, t.id), t.scope.member_id, online_entries(s, t.scope.workspace_id)),
                    message);
}

// Every present field is checked before anything is written, so one 422 lists all bad fields and
// nothing changes; for example a blank name with allow_mentions "yes" yields two errors. Absent
// fields are left as they are.
Response edit_thread(Services& s, Request& r) {
    auto t = target_of(s, r);
    require_manager(s, t);
    auto body = http::parse_object(r);
    std::vector<FieldError> errors;
    std::vector<std::pair<const char*, store::Param>> changes;
    if (body.contains("name")) {
        const auto& v = body["name"];
        // A non-string or a name of only spaces, tabs and line breaks counts as missing, not as
        // invalid.
        auto blank = !v.is_string() || v.get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos;
        if (blank) errors.push_back({"name", codes::REQUIRED_FIELD, "Thread name is required"});
        else if (v.get<std::string>().size() > kMaxNameBytes) errors.push_back({"name", codes::INVALID_DATA, "Thread name is too long"});
        else changes.emplace_back("title", v.get<std::string>());
    }
    // The accepted periods come from rules::valid_slowmode_seconds; a non-integer such as 1.5 or
    // "30" falls through to the error.
    if (body.contains("slowmode_seconds")) {
        const auto& v = body["slowmode_seconds"];
        // null is off; the settings form never sends the text "null", but 0 means off too.
        if (v.is_null() || v == 0) changes.emplace_back("slowmode_seconds", 0);
        else if (v.is_number_integer() && rules::valid_slowmode_seconds(v.get<std::int64_t>()))
            changes.emplace_back("slowmode_seconds", v.get<std::int64_t>());
        else errors.push_back({"slowmode_seconds", codes::INVALID_DATA, "Choose one of the slowmode periods"});
    }
    // Unlike slowmode there is no off value here: null or 0 is rejected unless the rule accepts
    // it.
    if (body.contains("active_period_hours")) {
        const auto& v = body["active_period_hours"];
        if (v.is_number_integer() && rules::valid_active_period_hours(v.get<std::int64_t>()))
            changes.emplace_back("active_period_hours", v.get<std::int64_t>());
        else errors.push_back({"active_period_hours", codes::INVALID_DATA, "Choose one of the inactivity periods"});
    }
    if (body.contains("allow_mentions")) {
        const auto& v = body["allow_mentions"];
        // Stored as 0 or 1 because the column is read back as an integer elsewhere.
        if (v.is_boolean()) changes.emplace_back("allow_mentions", static_cast<std::int64_t>(v.get<bool>()));
        else errors.push_back({"allow_mentions", codes::INVALID_DATA, "allow_mentions must be true or false"});
    }
    if (!errors.empty()) throw ApiError(422, "Invalid thread settings", errors);
    {
        // The column updates and the updated_at stamp commit together; updated_at moves even when
        // the body held no known field.
        store::Db::Transaction tx(s.db);
        // Column names come from the fixed choices above, never from input.
        for (const auto& [column, value] : changes)
            s.db.exec(std::string("UPDATE threads SET ") + column + " = ? WHERE id = ?", {value, t.id});
        s.db.exec("UPDATE threads SET updated_at = ? WHERE id = ?", {store::now_iso(), t.id});
        tx.commit();
    }
    // Listeners get only the ids; the full record goes back to the caller.
    emit_thread_event(s, t.thread, "thread:updated", Json::object());
    return record_of(s, t, "Thread edited successfully!");
}

// Needs the manage right; the thread row captured in t is still used after deletion for the
// events.
Response delete_thread(Services& s, Request& r) {
    auto t = target_of(s, r);
    require_manager(s, t);
    // Its messages go with it; a linked task stays in the task module without its thread, checklists included.
    {
        store::Db::Transaction tx(s.db);
        // Detaches checklist items from the thread's messages before the thread row is deleted, so
        // those items outlive the messages.
        s.db.exec("UPDATE checklist_items SET message_id = NULL WHERE message_id IN "
                  "(SELECT id FROM messages WHERE thread_id = ?)",
                  {t.id});
        s.db.exec("DELETE FROM threads WHERE id = ?", {t.id});
        tx.commit();
    }
    emit_thread_event(s, t.thread, "thread:updated", Json::object());
    // When this was the chat's last thread the chat itself is announced as changed, so clients can
    // refresh it.
    if (s.live && !s.db.row("SELECT 1 AS ok FROM threads WHERE chat_id = ? LIMIT 1", {t.thread["chat_id"]}))
        s.live->emit_to_chat(t.thread["chat_id"].get<std::int64_t>(), "chat:updated", Json::object());
    return http::ok(nullptr, "Thread deleted successfully!");
}

// No manager check is made here; any reader of the thread reaches the update.
Response close_thread(Services& s, Request& r) {
    auto t = target_of(s, r);
    // The status condition makes a second close change no rows, so the event is sent only on the
    // first close while both calls answer success.
    if (s.db.exec("UPDATE threads SET status = 'closed', updated_at = ? WHERE id = ? AND status <> 'closed'",
                  {store::now_iso(), t.id}) > 0)
        emit_thread_event(s, t.thread, "thread:closed", Json::object());
    return http::ok(nullptr, "Thread closed successfully!");
}

// A member already in the thread is not added again, so no joined event is sent; a newcomer's read
// position starts at the thread's newest message.
Response join_thread(Services& s, Request& r) {
    auto t = target_of(s, r);
    emit_thread_members(s, t.thread, "thread:participant:joined",
                        add_thread_participants(s, t.id, {t.scope.member_id}, store::now_iso()));
    return http::ok(nullptr, "You've joined thread successfully!");
}

Response leave_thread(Services& s, Request& r) {
    auto t = target_of(s, r);
    // A task thread keeps the people working on the task.
    if (s.db.row("SELECT 1 AS ok FROM tasks WHERE thread_id = ?", {t.id}))
        throw ApiError(422, "thread", codes::OPERATION_NOT_ALLOWED, "Task threads cannot be left");
    // The left event goes out only when a row was deleted, so leaving a thread one never joined
    // answers success silently.
    if (s.db.exec("DELETE FROM thread_participants WHERE thread_id = ? AND member_id = ?", {t.id, t.scope.member_id}) > 0)
        emit_thread_members(s, t.thread, "thread:participant:left", {t.scope.member_id});
    return http::ok(nullptr, "You've left thread successfully!");
}

Response convert_to_task(Services& s, Request& r) {
    auto t = target_of(s, r);
    // Needs the right to create tasks, not the right to manage the thread.
    if (!task_allows(s, t.scope, TaskAction::Create))
        throw ApiError(403, "task", codes::PERMISSION_DENIED, "Permission denied");
    std::int64_t task_id;
    {
        store::Db::Transaction tx(s.db);
        // The link check runs inside the transaction so the check and the insert commit or fail
        // together.
        if (s.db.row("SELECT 1 AS ok FROM tasks WHERE thread_id = ?", {t.id}))
            throw ApiError(422, "thread", codes::OPERATION_NOT_ALLOWED, "The thread is already linked to a task");
        std::vector<std::int64_t> assignees;
        // Assignees are the thread's active participants, in join order.
        for (const auto& p : thread_participants(s, t.id)) assignees.push_back(p.member_id);
        // The task takes the thread's title and case, and the caller is both owner and creator.
        task_id = create_task(s.db, {.workspace_id = t.scope.workspace_id,
                                     .thread_id = t.id,
                                     .case_id = t.thread["case_id"],
                                     .name = t.thread["title"].get<std::string>(),
                                     .owner = t.scope.member_id,
                                     .creator = t.scope.member_id,
                                     .assignees = assignees,
                                     .created_at = store::now_iso()});
        tx.commit();
    }
    // The notice is posted after commit, so a failed task creation leaves no notice behind.
    post_notice(s, t.thread, true, t.thread["title"].get<std::string>(),
                {{"system_message_type", "THREAD_LINKED_TO_TASK"},
                 {"actor_name", t.scope.member["display_name"]},
                 {"actor_member_id", std::to_string(t.scope.member_id)},
                 {"new_value", t.thread["title"]},
                 {"thread_id", std::to_string(t.id)}});
    emit_thread_event(s, t.thread, "thread:updated", Json::object());
    if (s.live) s.live->notify_mutation(t.scope.workspace_id, "task-mutation", "create", std::to_string(task_id), nullptr);
    return http::ok({{"task_id", std::to_string(task_id)}}, "Thread converted to task successfully!");
}

Response remove_member(Services& s, Request& r) {
    auto t = target_of(s, r);
    require_manager(s, t);
    // A memberId that does not parse skips the query and ends in the same 404 as a member who is
    // not a participant.
    auto member = http::parse_id_text(r.path_params.at("memberId"));
    auto row = member ? s.db.row("SELECT mb.display_name FROM thread_participants p JOIN members mb ON mb.id = p.member_id "
                                 "WHERE p.thread_id = ? AND p.member_id = ?",
                                 {t.id, *member})
                      : std::nullopt;
    if (!row) throw ApiError(404, "memberId", codes::RESOURCE_NOT_FOUND, "The member is not in this thread");
    s.db.exec("DELETE FROM thread_participants WHERE thread_id = ? AND member_id = ?", {t.id, *member});
    // This notice type is drawn from its content, so it carries its sentence (in the office's
    // language, like the platform's other written notices).
    const std::string actor = t.scope.member["display_name"].get<std::string>();
    const std::string removed = (*row)["display_name"].get<std::string>();
    // The sentence is assembled from both display names around the fixed words, and the metadata
    // repeats the names and ids for clients that render the notice themselves.
    post_notice(s, t.thread, true, "أزال " + actor + " " + removed + " من السلسلة",
                {{"system_message_type", "THREAD_MEMBER_REMOVED"},
                 {"actor_name", t.scope.member["display_name"]},
                 {"actor_member_id", std::to_string(t.scope.member_id)},
                 {"target_name", (*row)["display_name"]},
                 {"target_member_id", std::to_string(*member)},
                 {"thread_id", std::to_string(t.id)}});
    // Reuses the leave event, so clients treat a removed member the same as one who left.
    emit_thread_members(s, t.thread, "thread:participant:left", {*member});
    return http::ok(nullptr, "Member removed from the thread successfully!");
}

}  // namespace

// Every route takes the thread id from {id}; remove-member also takes the member from {memberId}.
void register_thread_action_routes(http::Router& router, Services& s) {
    router.add("PATCH", "/v2/threads/{id}", bind(s, edit_thread));
    router.add("DELETE", "/v2/threads/{id}", bind(s, delete_thread));
    router.add("PATCH", "/v2/threads/{id}/close", bind(s, close_thread));
    router.add("POST", "/v2/threads/{id}/join", bind(s, join_thread));
    router.add("POST", "/v2/threads/{id}/leave", bind(s, leave_thread));
    router.add("POST", "/v2/threads/{id}/create-task", bind(s, convert_to_task));
    router.add("POST", "/v2/threads/{id}/remove-member/{memberId}", bind(s, remove_member));
}

}  // namespace api
