// Threads under a group or case conversation: the active list, the paged
// browse list, one thread, its message cursor, and creating one (empty, from
// a message, with a task, with a first message).
#include "api/realtime.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "http/body.h"

#include <algorithm>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Serves the thread routes under a group or case conversation. Each handler first resolves the
// member scope. It then resolves either the parent conversation (from chat_id) or the thread (from
// the path), checking that the member may see it, and renders rows through thread_record with the
// workspace's online entries. The active and browse lists share threads_of and name_matches: the
// active list applies an activity filter, the browse list applies paging. Creating a thread
// validates all input first. It then inserts the thread, its participants and an optional task in
// one transaction, and sends the optional first message after commit, removing the thread again if
// that message is refused.
constexpr std::int64_t kBrowsePageSize = 20;
constexpr std::size_t kMaxNameBytes = 400;  // about 100 characters of Arabic text

// Parses the named path parameter as an id. Text that does not parse answers 404 THREAD_NOT_FOUND
// rather than 422, so a malformed id looks the same as a missing thread.
std::int64_t path_id(const Request& r, const char* name = "id") {
    auto id = http::parse_id_text(r.path_params.at(name));
    if (!id) throw ApiError(404, name, codes::THREAD_NOT_FOUND, "Thread not found");
    return *id;
}

// The parent named by the query's chat_id: a group or case conversation the member is in.
Json parent_of_query(const Services& s, const Request& r, const MemberScope& scope) {
    // A missing chat_id and one that does not parse both answer 422 REQUIRED_FIELD. Whether the
    // conversation exists and holds the member is left to require_chat_member.
    auto id = http::parse_id_text(r.query_value("chat_id"));
    if (!id) throw ApiError(422, "chat_id", codes::REQUIRED_FIELD, "chat_id is required");
    return require_chat_member(s, *id, scope);
}

// Folds each byte through std::tolower. The cast to unsigned char is needed because passing a
// negative char value to it is undefined behaviour.
std::string lower_ascii(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty search matches every thread. Otherwise the test is a substring match on the title with
// both sides folded, e.g. search "Plan" matches the title "Q3 planning".
bool name_matches(const Json& thread, const std::string& search) {
    return search.empty() || lower_ascii(thread["title"].get<std::string>()).find(lower_ascii(search)) != std::string::npos;
}

// Joins each thread with its conversation's columns so thread_record can build a record from one
// row. Threads are ordered newest activity first, using creation time for threads with no message
// yet. The higher id wins ties, so page boundaries stay stable.
Json threads_of(const Services& s, std::int64_t chat_id) {
    return s.db.rows("SELECT t.*, c.workspace_id, c.type AS chat_type, c.name AS chat_name, c.case_id, c.is_private "
                     "FROM threads t JOIN chats c ON c.id = t.chat_id WHERE t.chat_id = ? "
                     "ORDER BY COALESCE(t.last_message_at, t.created_at) DESC, t.id DESC",
                     {chat_id});
}

// Answers the parent's threads unpaged, keeping those that rules::thread_is_active accepts for
// their closed state, last activity and active period, and that also match the search.
Response active_threads(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto parent = parent_of_query(s, r, scope);
    auto search = r.query_value("search");
    auto online = online_entries(s, scope.workspace_id);
    // One timestamp for the whole loop, so every thread is judged against the same instant.
    const auto now = std::chrono::system_clock::now();
    Json data = Json::array();
    for (const auto& t : threads_of(s, parent["id"].get<std::int64_t>()))
        if (rules::thread_is_active(t["status"] == "closed", store::parse_iso(thread_activity(t)),
                                    t["active_period_hours"].get<std::int64_t>(), now) &&
            name_matches(t, search))
            data.push_back(thread_record(s, t, scope.member_id, online));
    return http::ok(data);
}

// Pages in memory. The whole list is read and filtered first because the total in the meta must
// count only the threads that match.
Response browse_threads(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto parent = parent_of_query(s, r, scope);
    auto page_text = r.query_value("page");
    // An empty page means the first page. Text that does not parse, or a page above 100000,
    // answers 422. The cap keeps (page - 1) * kBrowsePageSize far from overflow.
    auto page = page_text.empty() ? std::optional<std::int64_t>(1) : http::parse_id_text(page_text);
    if (!page || *page > 100000) throw ApiError(422, "page", codes::INVALID_DATA, "page must be a positive number");
    auto search = r.query_value("search");
    std::vector<Json> matching;
    for (const auto& t : threads_of(s, parent["id"].get<std::int64_t>()))
        if (name_matches(t, search)) matching.push_back(t);
    auto online = online_entries(s, scope.workspace_id);
    Json data = Json::array();
    auto total = static_cast<std::int64_t>(matching.size());
    // Slices the matches. For example, page 3 with 45 matches walks indexes 40 to 44, giving five
    // records. A page past the end walks nothing and answers an empty array, still with the true
    // total.
    for (auto i = (*page - 1) * kBrowsePageSize; i < std::min(total, *page * kBrowsePageSize); ++i)
        data.push_back(thread_record(s, matching[static_cast<std::size_t>(i)], scope.member_id, online));
    return http::ok(data, "", http::page_meta(*page, kBrowsePageSize, total));
}

// require_thread_reader settles both that the thread exists and that the member may read it,
// before any record is built.
Response get_thread(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto thread = require_thread_reader(s, path_id(r), scope);
    return http::ok(thread_record(s, thread, scope.member_id, online_entries(s, scope.workspace_id)));
}

// Message paging is left to message_cursor, limited by the thread_id clause and given the thread's
// participants.
Response thread_cursor(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto thread = require_thread_reader(s, path_id(r), scope);
    const auto id = thread["id"].get<std::int64_t>();
    return message_cursor(s, r, "m.thread_id = ?", id, thread_participants(s, id));
}

// Every check that can refuse the request runs before the transaction, so a refusal writes
// nothing. Private conversations cannot hold threads. Asking for a task also needs the task-create
// right, refused with 403 on with_task.
Response create_thread(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    auto chat_id = body.contains("chat_id") ? http::parse_id(body["chat_id"]) : std::nullopt;
    if (!chat_id) throw ApiError(422, "chat_id", codes::REQUIRED_FIELD, "chat_id is required");
    auto parent = require_chat_member(s, *chat_id, scope);
    if (chat_kind(parent) == "private")
        throw ApiError(422, "chat_id", codes::OPERATION_NOT_ALLOWED, "Threads belong to groups and case conversations");
    require_chat_permission(s, scope, "manage_threads", "thread");
    auto name = http::require_string(body, "name", kMaxNameBytes);
    const bool with_task = http::optional_bool(body, "with_task").value_or(false);
    if (with_task && !task_allows(s, scope, TaskAction::Create))
        throw ApiError(403, "with_task", codes::PERMISSION_DENIED, "Permission denied");
    std::optional<std::int64_t> root;
    Json root_sender = nullptr;
    // A null message_id counts as absent. Otherwise the root must be in the same conversation, not
    // already inside a thread, not deleted and not a system notice. An id that does not parse and
    // one matching no such message both answer 422. The sender is kept so it can be added as a
    // participant.
    if (body.contains("message_id") && !body["message_id"].is_null()) {
        root = http::parse_id(body["message_id"]);
        auto m = root ? s.db.row("SELECT sender_member_id FROM messages WHERE id = ? AND chat_id = ? AND thread_id IS NULL "
                                 "AND deleted_at IS NULL AND kind <> 'system'",
                                 {*root, *chat_id})
                      : std::nullopt;
        if (!m) throw ApiError(422, "message_id", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
        root_sender = (*m)["sender_member_id"];
    }
    Json first = nullptr;
    // A null first_message is treated as absent; any other value that is not an object is refused
    // before anything is written.
    if (body.contains("first_message") && !body["first_message"].is_null()) {
        if (!body["first_message"].is_object())
            throw ApiError(422, "first_message", codes::INVALID_DATA, "first_message must be an object");
        first = body["first_message"];
    }

    std::int64_t id;
    std::optional<std::int64_t> task_id;
    {
        store::Db::Transaction tx(s.db);
        // Checked inside the transaction, so two requests cannot both start a thread from one message.
        if (root && s.db.row("SELECT 1 AS ok FROM threads WHERE root_message_id = ?", {*root}))
            throw ApiError(409, "message_id", codes::THREAD_ALREADY_EXISTS, "Thread already exists");
        auto now = store::now_iso();
        // The new id is one past the larger of the current maximum and kThreadIdBase. An empty
        // table gives kThreadIdBase + 1; a largest id of kThreadIdBase + 7 gives kThreadIdBase +
        // 8. The maximum is read inside the transaction, like the duplicate check above.
        auto next = s.db.row("SELECT MAX(id) AS id FROM threads");
        id = std::max((*next)["id"].is_number_integer() ? (*next)["id"].get<std::int64_t>() : 0, kThreadIdBase) + 1;
        s.db.exec("INSERT INTO threads (id, chat_id, root_message_id, title, status, created_by_member_id, created_at, "
                  "updated_at) VALUES (?, ?, ?, ?, 'open', ?, ?, ?)",
                  {id, *chat_id, root ? store::Value(*root) : store::Value(nullptr), name, scope.member_id, now, now});
        std::vector<std::int64_t> members = {scope.member_id};
        // The author of the starting message follows the thread made from it, while still in the parent.
        if (root_sender.is_number_integer() &&
            chat_for_member(s, *chat_id, scope.workspace_id, root_sender.get<std::int64_t>()))
            members.push_back(root_sender.get<std::int64_t>());
        add_thread_participants(s, id, members, now);
        // The task carries the thread's name and the parent's case_id. It is owned by, created by
        // and assigned to the creator, and is written inside the same transaction, so it commits
        // together with the thread.
        if (with_task)
            task_id = create_task(s.db, {.workspace_id = scope.workspace_id,
                                         .thread_id = id,
                                         .case_id = parent["case_id"],
                                         .name = name,
                                         .owner = scope.member_id,
                                         .creator = scope.member_id,
                                         .assignees = {scope.member_id},
                                         .created_at = now});
        tx.commit();
    }
    auto thread = *thread_row(s, id);
    // The first message goes through the normal thread-message path, with threadId set to the new
    // id as text, so it meets the same checks as any later message.
    if (first.is_object()) {
        Json payload = first;
        payload["threadId"] = std::to_string(id);
        try {
            send_thread_message(s, Sender{scope.workspace_id, scope.member_id}, payload);
        } catch (const ApiError&) {
            // A refused first message leaves no half-made thread behind.
            s.db.exec("DELETE FROM tasks WHERE thread_id = ?", {id});
            s.db.exec("DELETE FROM threads WHERE id = ?", {id});
            throw;
        }
        // Read again so the row reflects the message just sent.
        thread = *thread_row(s, id);
    }
    // The notice, the thread event and the task notification go out only once the thread is
    // certain to stay. The task notification is sent only when a task was made and a live channel
    // exists.
    post_notice(s, thread, false, name,
                {{"system_message_type", "THREAD_CREATED"},
                 {"actor_name", scope.member["display_name"]},
                 {"actor_member_id", std::to_string(scope.member_id)},
                 {"new_value", name},
                 {"thread_id", std::to_string(id)}});
    emit_thread_event(s, thread, "thread:created", Json::object());
    if (task_id && s.live)
        s.live->notify_mutation(scope.workspace_id, "task-mutation", "create", std::to_string(*task_id), nullptr);
    // Answers 201 with the new thread as the creator sees it.
    return http::ok(thread_record(s, thread, scope.member_id, online_entries(s, scope.workspace_id)),
                    "Thread added successfully!", nullptr, 201);
}

}  // namespace

// Actions on a single thread beyond these five routes are registered by
// register_thread_action_routes.
void register_thread_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/threads/active", bind(s, active_threads));
    router.add("GET", "/v2/threads", bind(s, browse_threads));
    router.add("POST", "/v2/threads", bind(s, create_thread));
    router.add("GET", "/v2/threads/{id}", bind(s, get_thread));
    router.add("GET", "/v2/threads/{id}/messages/cursor", bind(s, thread_cursor));
    register_thread_action_routes(router, s);
}

}  // namespace api
