// A new conversation with its storage space and participants.
#pragma once

#include "store/db.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

enum class ChatType { Private, Group, Case };

struct NewChat {
    std::int64_t workspace_id = 0;
    ChatType type = ChatType::Group;
    store::Json name = nullptr;      // null for a private conversation
    store::Json case_id = nullptr;   // the case of a case conversation
    store::Json label_id = nullptr;  // its category, if any
    bool is_private = false;         // hidden from members who do not take part
    std::int64_t creator = 0;        // member id
    std::vector<std::int64_t> members;
    std::int64_t position = 0;
    std::string created_at;
};

// Answers the new conversation's id. Runs inside the caller's transaction, if any, so a
// conversation never exists without its storage space and participants once committed.
std::int64_t create_chat(store::Db& db, const NewChat& chat);

}  // namespace core
