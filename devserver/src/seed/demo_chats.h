// The demo's conversations: private chats, team groups in categories, case
// conversations, and histories with files, replies, forwards, mentions,
// reactions, system notices and unread messages.
#pragma once

#include "config.h"
#include "store/db.h"

#include <map>
#include <string>

namespace seed {

using MemberIds = std::map<std::string, std::int64_t>;

// Runs inside the caller's transaction. Files are written under config.data_dir (skipped when it is empty).
void seed_chats(store::Db& db, const Config& config, std::int64_t legal, const MemberIds& legal_members,
                std::int64_t business, const MemberIds& business_members);

// Messages of the demo's long conversation (also the default of the generate hook).
inline constexpr int kLongHistory = 5000;
// Appends `count` generated messages to a conversation (benchmarks); answers the number written.
int generate_messages(store::Db& db, std::int64_t chat_id, int count);

}  // namespace seed
