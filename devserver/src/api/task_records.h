// Task records, enough for task threads: the task, its assignees and its
// checklist groups, whose items may hang off thread messages.
#pragma once

#include "api/services.h"

#include <optional>
#include <vector>

namespace api {

enum class TaskAction { Get, Create, Update };
// The "Task" module permission of the member's workspace role (owners may do everything).
bool task_allows(const Services& s, const MemberScope& scope, TaskAction action);

struct NewTask {
    std::int64_t workspace_id = 0;
    std::optional<std::int64_t> thread_id;
    Json case_id = nullptr;
    std::string name;
    std::int64_t owner = 0;
    std::int64_t creator = 0;
    std::vector<std::int64_t> assignees;
    std::string status = "todo";
    std::string created_at;
};
// Both writers below run inside the caller's transaction.
std::int64_t create_task(store::Db& db, const NewTask& task);

// The tasks row of the workspace, or nullopt.
std::optional<Json> task_row(const Services& s, std::int64_t task_id, std::int64_t workspace_id);
// The task as its view reads it: owner, creator, assignees, checklist groups with items, progress.
Json task_record(const Services& s, const Json& task);
// Brief form carried on thread records.
Json task_brief(const Services& s, const Json& task_id);

// Checklist items linked to one message, in order.
Json checklist_items_of(const Services& s, std::int64_t message_id);
// A new checklist group of the task holding these items ({title, is_completed, is_moved}), linked to a message.
std::int64_t add_message_checklist(store::Db& db, std::int64_t task_id, std::int64_t message_id, const Json& items,
                                   const std::string& at);
// Checklist items as sent with a thread message: a list of {title, is_completed, is_moved}, empty titles dropped.
Json checklist_input(const Json& payload, const char* field);

}  // namespace api
