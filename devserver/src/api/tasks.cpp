// Tasks as task threads need them: one task for the task view, and the
// checklist groups whose items live on thread messages. Other members learn
// of every checklist change through "thread:message:checklist:updated".
#include "api/realtime.h"
#include "api/task_records.h"
#include "api/thread_records.h"
#include "http/body.h"

#include <set>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// These limits match checklist_input: names and titles up to 500 bytes, and each list up to 200
// entries.
constexpr std::size_t kMaxTitleBytes = 500;
constexpr std::size_t kMaxListItems = 200;

// The task when the member may see it: "Task" can_get, and either working on it (owner, creator,
// assignee) or reading its thread's conversation. Anything else is answered as not found.
Json require_task(const Services& s, std::int64_t task_id, const MemberScope& scope) {
    auto task = task_row(s, task_id, scope.workspace_id);
    bool visible = task && task_allows(s, scope, TaskAction::Get);
    if (visible && !(scope.member["is_owner"].get<std::int64_t>() != 0)) {
        auto me = scope.member_id;
        // Because || short-circuits, the assignee query runs only when neither the owner nor the
        // creator matches. A found row converts to true.
        bool works_on = (*task)["owner_member_id"] == me || (*task)["created_by_member_id"] == me ||
                        s.db.row("SELECT 1 AS ok FROM task_assignees WHERE task_id = ? AND member_id = ?", {task_id, me});
        bool reads_thread = false;
        // A task without a thread, or whose thread row is gone, leaves reads_thread false.
        // Otherwise chat_for_member decides whether the member can read that thread's chat.
        if (!(*task)["thread_id"].is_null())
            if (auto t = thread_row(s, (*task)["thread_id"].get<std::int64_t>()))
                reads_thread = chat_for_member(s, (*t)["chat_id"].get<std::int64_t>(), scope.workspace_id, me).has_value();
        visible = works_on || reads_thread;
    }
    if (!visible) throw ApiError(404, "task", codes::TASK_NOT_FOUND, "Task not found");
    return *task;
}

// The group and its task, for a member allowed to update tasks.
Json require_group(const Services& s, const Json& id_value, const MemberScope& scope, const char* field) {
    // An id that does not parse skips the query and gets the same 404 as an unknown id.
    // require_task runs before the Update check and its row is discarded, so a member who cannot
    // see the task gets 404, never 403.
    auto id = http::parse_id(id_value);
    auto group = id ? s.db.row("SELECT * FROM checklist_groups WHERE id = ?", {*id}) : std::nullopt;
    if (!group) throw ApiError(404, field, codes::RESOURCE_NOT_FOUND, "Checklist not found");
    require_task(s, (*group)["task_id"].get<std::int64_t>(), scope);
    if (!task_allows(s, scope, TaskAction::Update))
        throw ApiError(403, field, codes::PERMISSION_DENIED, "Permission denied");
    return *group;
}

// A non-numeric path id is answered with 404, like an unknown task, rather than 422.
Response get_task(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    if (!id) throw ApiError(404, "id", codes::TASK_NOT_FOUND, "Task not found");
    return http::ok(task_record(s, require_task(s, *id, scope)));
}

// Returns a reference: either a function-local static empty array or the element inside body. body
// must therefore outlive the loop that iterates the result.
const Json& list_member(const Json& body, const char* name) {
    static const Json empty = Json::array();
    if (!body.contains(name) || body[name].is_null()) return empty;
    if (!body[name].is_array() || body[name].size() > kMaxListItems)
        throw ApiError(422, name, codes::INVALID_DATA, std::string(name) + " must be a list");
    return body[name];
}

// The blank check runs before the length check, so a whitespace-only title always gets
// REQUIRED_FIELD. Unlike checklist_input, a blank title here is rejected rather than dropped.
std::string title_of(const Json& item, const char* field) {
    if (!item.contains("title") || !item["title"].is_string() ||
        item["title"].get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos)
        throw ApiError(422, field, codes::REQUIRED_FIELD, "A checklist item needs a title");
    auto title = item["title"].get<std::string>();
    if (title.size() > kMaxTitleBytes) throw ApiError(422, field, codes::INVALID_DATA, "A checklist title is too long");
    return title;
}

// An item of the same task as the group (items keep their id when moved between groups).
Json require_item(const Services& s, const Json& id_value, const Json& group, const char* field) {
    auto id = http::parse_id(id_value);
    auto item = id ? s.db.row("SELECT i.* FROM checklist_items i JOIN checklist_groups g ON g.id = i.group_id "
                              "WHERE i.id = ? AND g.task_id = ?",
                              {*id, group["task_id"]})
                   : std::nullopt;
    if (!item) throw ApiError(404, field, codes::RESOURCE_NOT_FOUND, "Checklist item not found");
    return *item;
}

// For each touched message that is not deleted and belongs to a thread, resends that message's
// full current item list. One task mutation notice follows, even when message_ids is empty.
// Callers run this after commit, so the lists it reads include the saved changes.
void tell_members(Services& s, const std::set<std::int64_t>& message_ids, std::int64_t workspace_id,
                  std::int64_t task_id) {
    if (!s.live) return;
    for (auto id : message_ids) {
        auto m = s.db.row("SELECT thread_id FROM messages WHERE id = ? AND deleted_at IS NULL", {id});
        if (!m || (*m)["thread_id"].is_null()) continue;
        auto thread = thread_row(s, (*m)["thread_id"].get<std::int64_t>());
        if (!thread) continue;
        auto items = checklist_items_of(s, id);
        emit_thread_event(s, *thread, "thread:message:checklist:updated",
                          {{"message_id", std::to_string(id)},
                           {"thread_id", id_text((*thread)["id"])},
                           {"message", {{"id", std::to_string(id)}, {"checklist_items", items}}}});
    }
    s.live->notify_mutation(workspace_id, "task-mutation", "update", std::to_string(task_id), nullptr);
}

// All writes happen in one transaction, in a fixed order: rename, item updates, deletions,
// additions, then the task's updated_at. An ApiError thrown partway leaves commit unreached.
Response change_checklist(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    if (!body.contains("group_id")) throw ApiError(422, "group_id", codes::REQUIRED_FIELD, "group_id is required");
    auto group = require_group(s, body["group_id"], scope, "group_id");
    const auto group_id = group["id"].get<std::int64_t>();
    // New items attach to the group's message unless the body names another one. That message must
    // not be deleted and must belong to the thread of the group's task.
    Json message_id = group["message_id"];
    if (body.contains("message_id") && !body["message_id"].is_null()) {
        auto m = http::parse_id(body["message_id"]);
        // Items hang off messages of the task's own thread.
        if (!m || !s.db.row("SELECT 1 AS ok FROM messages m JOIN tasks t ON t.thread_id = m.thread_id "
                            "WHERE m.id = ? AND t.id = ? AND m.deleted_at IS NULL",
                            {*m, group["task_id"]}))
            throw ApiError(422, "message_id", codes::MESSAGE_CHAT_NOT_FOUND, "Message not found");
        message_id = *m;
    }
    std::set<std::int64_t> touched;
    // The target message counts as touched even if no item changes, so its list is resent anyway.
    if (message_id.is_number_integer()) touched.insert(message_id.get<std::int64_t>());
    Json added = Json::array();
    // One timestamp is shared by every inserted item and by the task's updated_at.
    const auto now = store::now_iso();
    {
        store::Db::Transaction tx(s.db);
        if (body.contains("name")) {
            if (!body["name"].is_string() || body["name"].get<std::string>().find_first_not_of(" \t\r\n") == std::string::npos)
                throw ApiError(422, "name", codes::REQUIRED_FIELD, "The checklist needs a name");
            if (body["name"].get<std::string>().size() > kMaxTitleBytes)
                throw ApiError(422, "name", codes::INVALID_DATA, "The checklist name is too long");
            s.db.exec("UPDATE checklist_groups SET name = ? WHERE id = ?", {body["name"], group_id});
            // A rename changes the group_name carried by every item in the group, so every message
            // holding one of those items must be refreshed.
            for (const auto& i : s.db.rows("SELECT DISTINCT message_id FROM checklist_items WHERE group_id = ? "
                                           "AND message_id IS NOT NULL",
                                           {group_id}))
                touched.insert(i["message_id"].get<std::int64_t>());
        }
        for (const auto& change : list_member(body, "checklist_items_to_update")) {
            if (!change.is_object() || !change.contains("id"))
                throw ApiError(422, "checklist_items_to_update", codes::INVALID_DATA, "Each change needs an id");
            auto item = require_item(s, change["id"], group, "checklist_items_to_update");
            if (change.contains("title"))
                s.db.exec("UPDATE checklist_items SET title = ? WHERE id = ?",
                          {title_of(change, "checklist_items_to_update"), item["id"]});
            if (change.contains("is_completed")) {
                if (!change["is_completed"].is_boolean())
                    throw ApiError(422, "checklist_items_to_update", codes::INVALID_DATA, "is_completed must be true or false");
                s.db.exec("UPDATE checklist_items SET is_completed = ? WHERE id = ?",
                          {static_cast<std::int64_t>(change["is_completed"].get<bool>()), item["id"]});
            }
            // The item's own message is recorded. It can differ from message_id, because items
            // keep their message when they move between groups.
            if (item["message_id"].is_number_integer()) touched.insert(item["message_id"].get<std::int64_t>());
        }
        for (const auto& id : list_member(body, "checklist_items_to_delete")) {
            auto item = require_item(s, id, group, "checklist_items_to_delete");
            s.db.exec("DELETE FROM checklist_items WHERE id = ?", {item["id"]});
            if (item["message_id"].is_number_integer()) touched.insert(item["message_id"].get<std::int64_t>());
        }
        for (const auto& item : list_member(body, "checklist_items_to_add")) {
            if (!item.is_object()) throw ApiError(422, "checklist_items_to_add", codes::INVALID_DATA, "Each item needs a title");
            auto title = title_of(item, "checklist_items_to_add");
            // Position is read again for each item, so items added together get consecutive
            // positions. Example: existing positions 0 to 4 give 5 and 6 to two new items, and an
            // empty group starts at 0.
            auto next = s.db.row("SELECT COALESCE(MAX(position), -1) + 1 AS n FROM checklist_items WHERE group_id = ?",
                                 {group_id});
            auto id = s.db.insert("INSERT INTO checklist_items (group_id, message_id, title, is_completed, is_moved, "
                                  "position, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                  {group_id, message_id, title, static_cast<std::int64_t>(item.value("is_completed", Json(false)) == true),
                                   static_cast<std::int64_t>(item.value("is_moved", Json(false)) == true), (*next)["n"], now});
            added.push_back(id);
        }
        s.db.exec("UPDATE tasks SET updated_at = ? WHERE id = ?", {now, group["task_id"]});
        tx.commit();
    }
    // Added items are read back from the target message's list and matched by their id text, in
    // the order they were added.
    Json data = Json::array();
    for (const auto& id : added)
        for (const auto& item : checklist_items_of(s, message_id.is_number_integer() ? message_id.get<std::int64_t>() : 0))
            if (item["id"] == std::to_string(id.get<std::int64_t>())) data.push_back(item);
    tell_members(s, touched, scope.workspace_id, group["task_id"].get<std::int64_t>());
    return http::ok(data, "Checklist changes saved successfully!");
}

// Both groups pass require_group and must belong to the same task. Each listed item must sit in
// the source group. It then moves to the target with is_moved set, keeping its message, position
// and completion. An absent or empty checklist_ids still commits and still sends the task notice.
Response move_items(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto body = http::parse_object(r);
    for (const char* field : {"source_group_id", "group_id"})
        if (!body.contains(field)) throw ApiError(422, field, codes::REQUIRED_FIELD, std::string(field) + " is required");
    auto source = require_group(s, body["source_group_id"], scope, "source_group_id");
    auto target = require_group(s, body["group_id"], scope, "group_id");
    if (source["task_id"] != target["task_id"])
        throw ApiError(422, "group_id", codes::INVALID_DATA, "Items move only between checklists of one task");
    std::set<std::int64_t> touched;
    {
        store::Db::Transaction tx(s.db);
        for (const auto& id : list_member(body, "checklist_ids")) {
            auto item = require_item(s, id, source, "checklist_ids");
            if (item["group_id"] != source["id"])
                throw ApiError(422, "checklist_ids", codes::INVALID_DATA, "The item is not in the source checklist");
            s.db.exec("UPDATE checklist_items SET group_id = ?, is_moved = 1 WHERE id = ?", {target["id"], item["id"]});
            if (item["message_id"].is_number_integer()) touched.insert(item["message_id"].get<std::int64_t>());
        }
        tx.commit();
    }
    tell_members(s, touched, scope.workspace_id, target["task_id"].get<std::int64_t>());
    return http::ok(nullptr, "Checklist changes saved successfully!");
}

}  // namespace

// Checklist routes carry their group ids in the body, not the path. Each handler is wrapped by
// bind with the shared Services.
void register_task_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/tasks/{id}", bind(s, get_task));
    router.add("PATCH", "/v2/tasks/checklist-groups", bind(s, change_checklist));
    router.add("POST", "/v2/tasks/checklist-groups/move", bind(s, move_items));
}

}  // namespace api
