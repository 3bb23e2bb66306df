// Task rows and their checklists as stored, for the routes and the demo alike.
#pragma once

#include "store/db.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Thread ids start above every conversation id, so the client can key both by id.
inline constexpr std::int64_t kThreadIdBase = 1'000'000;

struct NewTask {
    std::int64_t workspace_id = 0;
    std::optional<std::int64_t> thread_id;
    store::Json case_id = nullptr;
    std::string name;
    std::int64_t owner = 0;
    std::int64_t creator = 0;
    std::vector<std::int64_t> assignees;
    std::string status = "todo";
    std::string created_at;
};
// Both writers run inside the caller's transaction.
std::int64_t create_task(store::Db& db, const NewTask& task);

// A new checklist group of the task holding these items ({title, is_completed, is_moved}), linked to a message.
std::int64_t add_message_checklist(store::Db& db, std::int64_t task_id, std::int64_t message_id, const store::Json& items,
                                   const std::string& at);

}  // namespace core
