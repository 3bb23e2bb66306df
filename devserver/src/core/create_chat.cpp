/*
 * Writes a conversation as the chat row, one storage space for it and a participant row per listed
 * member, all stamped with one created_at. The creator becomes a participant only when listed in
 * members; a repeated member id is ignored.
 */
#include "core/create_chat.h"

namespace core {
namespace {

const char* type_text(ChatType type) {
    switch (type) {
        case ChatType::Private: return "private";
        case ChatType::Group: return "group";
        case ChatType::Case: return "case";
    }
    // Reached only by a value outside the three enumerators, which is then stored as a group.
    return "group";
}

}  // namespace

std::int64_t create_chat(store::Db& db, const NewChat& c) {
    auto id = db.insert("INSERT INTO chats (workspace_id, type, name, case_id, label_id, is_private, "
                        "created_by_member_id, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {c.workspace_id, type_text(c.type), c.name, c.case_id, c.label_id,
                         static_cast<std::int64_t>(c.is_private), c.creator, c.position, c.created_at, c.created_at});
    db.exec("INSERT INTO storage_spaces (workspace_id, chat_id, created_at) VALUES (?, ?, ?)",
            {c.workspace_id, id, c.created_at});
    for (auto m : c.members)
        db.exec("INSERT OR IGNORE INTO chat_participants (chat_id, member_id, joined_at) VALUES (?, ?, ?)",
                {id, m, c.created_at});
    return id;
}

}  // namespace core
