// Task records, enough for task threads: the task, its assignees and its
// checklist groups, whose items may hang off thread messages.
#pragma once

#include "api/services.h"
#include "core/tasks.h"

#include <optional>
#include <vector>

namespace api {

using core::NewTask;
using core::create_task;
using core::add_message_checklist;

enum class TaskAction { Get, Create, Update };
// The "Task" module permission of the member's workspace role (owners may do everything).
bool task_allows(const Services& s, const MemberScope& scope, TaskAction action);


// The tasks row of the workspace, or nullopt.
std::optional<Json> task_row(const Services& s, std::int64_t task_id, std::int64_t workspace_id);
// The task as its view reads it: owner, creator, assignees, checklist groups with items, progress.
Json task_record(const Services& s, const Json& task);
// Brief form carried on thread records.
Json task_brief(const Services& s, const Json& task_id);

// Checklist items linked to one message, in order.
Json checklist_items_of(const Services& s, std::int64_t message_id);
// Checklist items as sent with a thread message: a list of {title, is_completed, is_moved}, empty titles dropped.
Json checklist_input(const Json& payload, const char* field);

}  // namespace api
