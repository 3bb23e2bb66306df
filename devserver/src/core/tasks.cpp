/*
 * Writes tasks and the checklists attached to them from messages. create_task inserts the task and
 * one assignee row per distinct member; add_message_checklist appends a new checklist group after
 * the task's existing ones and fills it with the given items in order.
 */
#include "core/tasks.h"

namespace core {

using store::Json;

std::int64_t create_task(store::Db& db, const NewTask& t) {
    auto id = db.insert("INSERT INTO tasks (workspace_id, thread_id, case_id, name, status, owner_member_id, created_by_member_id, "
            "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {t.workspace_id, t.thread_id ? store::Value(*t.thread_id) : store::Value(nullptr), t.case_id, t.name,
             t.status, t.owner, t.creator, t.created_at, t.created_at});
    for (auto m : t.assignees)
        db.exec("INSERT OR IGNORE INTO task_assignees (task_id, member_id) VALUES (?, ?)", {id, m});
    return id;
}

std::int64_t add_message_checklist(store::Db& db, std::int64_t task_id, std::int64_t message_id, const store::Json& items,
                                   const std::string& at) {
    // COALESCE covers a task with no groups: none gives position 0, while groups at 0, 1 and 2
    // give 3.
    auto next = db.row("SELECT COALESCE(MAX(position), -1) + 1 AS n FROM checklist_groups WHERE task_id = ?", {task_id});
    // "Checklist" is a translation key: the client shows it in the reader's language.
    auto group = db.insert("INSERT INTO checklist_groups (task_id, message_id, name, position, created_at) "
                           "VALUES (?, ?, 'Checklist', ?, ?)",
                           {task_id, message_id, (*next)["n"], at});
    std::int64_t position = 0;
    // Items take positions 0, 1, 2 in array order; an item lacking is_completed or is_moved stores
    // 0 for it.
    for (const auto& item : items)
        db.exec("INSERT INTO checklist_items (group_id, message_id, title, is_completed, is_moved, position, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {group, message_id, item["title"], static_cast<std::int64_t>(item.value("is_completed", false)),
                 static_cast<std::int64_t>(item.value("is_moved", false)), position++, at});
    return group;
}

}  // namespace core
