/*
 * Builds the JSON shapes that task routes return and checks checklist input sent with thread
 * messages. task_allows reads the member's role permissions on the tab named Task, and workspace
 * owners pass without a query. task_row limits a task lookup to one workspace. task_record builds
 * a full task by querying its assignees, its checklist groups with their items, and its thread,
 * counting completed and total items as it goes. item_record gives one item row its outward shape
 * and is used by both task_record and checklist_items_of through kItemSelect, which joins each
 * item to its group name.
 */
#include "api/task_records.h"

#include "api/chat_records.h"
#include "http/body.h"

namespace api {
using http::ApiError;
namespace codes = http::codes;

namespace {

// Limits that checklist_input enforces: at most 200 entries per list, and a title of at most 500
// bytes, because std::string size counts bytes and not characters.
constexpr std::size_t kMaxChecklistItems = 200;
constexpr std::size_t kMaxTitleBytes = 500;

// Returns null for a null id, and also when no members row matches, so a missing member shows as
// null without failing the whole task record.
Json member_brief(const Services& s, const Json& member_id) {
    if (member_id.is_null()) return nullptr;
    auto m = s.db.row("SELECT id, display_name FROM members WHERE id = ?", {member_id});
    if (!m) return nullptr;
    return {{"id", id_text((*m)["id"])}, {"name", (*m)["display_name"]}};
}

// Expects a row from kItemSelect. The integer flags is_completed and is_moved (0 or non-zero)
// become booleans, position is renamed order, and the group name comes from the joined group_name
// column.
Json item_record(const Json& row) {
    return {{"id", id_text(row["id"])},
            {"title", row["title"]},
            {"is_completed", row["is_completed"].get<std::int64_t>() != 0},
            {"order", row["position"]},
            {"message_id", id_text(row["message_id"])},
            {"checklist_group_id", id_text(row["group_id"])},
            {"checklist_group_name", row["group_name"]},
            {"is_moved", row["is_moved"].get<std::int64_t>() != 0}};
}

// Ends in a space so callers can append a WHERE clause directly. The inner join leaves out any
// item whose group row is absent.
constexpr const char* kItemSelect =
    "SELECT i.*, g.name AS group_name FROM checklist_items i JOIN checklist_groups g ON g.id = i.group_id ";

}  // namespace

// Owners return true before any query runs. Otherwise the result is true only when some
// role_permissions row for the member's role on the tab named Task has the chosen flag equal to 1,
// and one such row is enough.
bool task_allows(const Services& s, const MemberScope& scope, TaskAction action) {
    if (scope.member["is_owner"].get<std::int64_t>() != 0) return true;
    // The column comes from this fixed choice, never from input.
    const char* column = action == TaskAction::Get ? "can_get" : action == TaskAction::Create ? "can_create" : "can_update";
    return s.db
        .row(std::string("SELECT 1 AS ok FROM role_permissions rp JOIN tabs t ON t.id = rp.tab_id "
                         "WHERE rp.role_id = ? AND t.name = 'Task' AND rp.") + column + " = 1",
             {scope.member["role_id"]})
        .has_value();
}

// Filtering on workspace_id makes a task from another workspace read as absent, exactly like a
// missing one.
std::optional<Json> task_row(const Services& s, std::int64_t task_id, std::int64_t workspace_id) {
    return s.db.row("SELECT * FROM tasks WHERE id = ? AND workspace_id = ?", {task_id, workspace_id});
}

// Unlike task_row, this lookup is not limited to a workspace. A missing task yields null.
Json task_brief(const Services& s, const Json& task_id) {
    auto t = s.db.row("SELECT id, name, status FROM tasks WHERE id = ?", {task_id});
    if (!t) return nullptr;
    return {{"id", id_text((*t)["id"])}, {"name", (*t)["name"]}, {"status", (*t)["status"]}};
}

// Runs one query for assignees, one for groups, one per group for its items, one for the thread
// and two member lookups. Example: a group with 3 items (2 done) and a group with 2 items (0 done)
// give checklist_progress {completed: 2, total: 5}.
Json task_record(const Services& s, const Json& task) {
    const auto id = task["id"].get<std::int64_t>();
    Json assignees = Json::array();
    for (const auto& a : s.db.rows("SELECT mb.id, mb.display_name FROM task_assignees a JOIN members mb "
                                   "ON mb.id = a.member_id WHERE a.task_id = ? ORDER BY mb.id",
                                   {id}))
        assignees.push_back({{"id", id_text(a["id"])}, {"name", a["display_name"]}});
    Json groups = Json::array();
    std::int64_t total = 0, done = 0;
    for (const auto& g : s.db.rows("SELECT * FROM checklist_groups WHERE task_id = ? ORDER BY position, id", {id})) {
        Json items = Json::array();
        for (const auto& i : s.db.rows(std::string(kItemSelect) + "WHERE i.group_id = ? ORDER BY i.position, i.id",
                                       {g["id"]})) {
            items.push_back(item_record(i));
            ++total;
            done += i["is_completed"].get<std::int64_t>() != 0;
        }
        groups.push_back({{"id", id_text(g["id"])},
                          {"name", g["name"]},
                          {"order", g["position"]},
                          {"message_id", id_text(g["message_id"])},
                          {"checklist_items", items}});
    }
    // thread stays null when thread_id is null or when no thread row joined to a chat matches.
    // thread_id is still echoed in the result either way.
    Json thread = nullptr;
    if (!task["thread_id"].is_null())
        if (auto t = s.db.row("SELECT t.id, t.title, t.chat_id, c.case_id FROM threads t JOIN chats c ON c.id = t.chat_id "
                              "WHERE t.id = ?",
                              {task["thread_id"]}))
            thread = {{"id", id_text((*t)["id"])},
                      {"name", (*t)["title"]},
                      {"chat_id", id_text((*t)["chat_id"])},
                      {"case_id", id_text((*t)["case_id"])}};
    return {{"id", std::to_string(id)},
            {"name", task["name"]},
            {"status", task["status"]},
            {"owner", member_brief(s, task["owner_member_id"])},
            {"created_by", member_brief(s, task["created_by_member_id"])},
            {"assignees", assignees},
            {"case_id", id_text(task["case_id"])},
            {"thread_id", id_text(task["thread_id"])},
            {"thread", thread},
            {"checklist_groups", groups},
            {"checklist_progress", {{"completed", done}, {"total", total}}},
            {"created_at", task["created_at"]},
            {"updated_at", task["updated_at"]}};
}

// Items from every group that link to the message, ordered by position and then id. An unknown
// message id gives an empty array.
Json checklist_items_of(const Services& s, std::int64_t message_id) {
    Json list = Json::array();
    for (const auto& i : s.db.rows(std::string(kItemSelect) + "WHERE i.message_id = ? ORDER BY i.position, i.id",
                                   {message_id}))
        list.push_back(item_record(i));
    return list;
}

// An absent or null field gives an empty list. A non-array, or a list over 200 entries, fails with
// 422 naming the field. Each entry must be an object with a string title of at most 500 bytes. A
// title made only of spaces, tabs or line breaks is skipped after the length check. A flag counts
// only when it is JSON true, so 1 or "true" become false. Example: [{title:"a"},{title:"  "}]
// gives one item, "a", with both flags false.
Json checklist_input(const Json& payload, const char* field) {
    Json out = Json::array();
    if (!payload.contains(field) || payload[field].is_null()) return out;
    const auto& list = payload[field];
    if (!list.is_array() || list.size() > kMaxChecklistItems)
        throw ApiError(422, field, codes::INVALID_DATA, std::string(field) + " must be a list of items");
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("title") || !item["title"].is_string())
            throw ApiError(422, field, codes::INVALID_DATA, "Each checklist item needs a title");
        auto title = item["title"].get<std::string>();
        if (title.size() > kMaxTitleBytes) throw ApiError(422, field, codes::INVALID_DATA, "A checklist title is too long");
        if (title.find_first_not_of(" \t\r\n") == std::string::npos) continue;
        out.push_back({{"title", title},
                       {"is_completed", item.value("is_completed", Json(false)) == true},
                       {"is_moved", item.value("is_moved", Json(false)) == true}});
    }
    return out;
}

}  // namespace api
