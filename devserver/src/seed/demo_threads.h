// The demo's threads: under team groups and case conversations, some linked
// to tasks with checklists, one started from a message, one idle long enough
// to leave the active list, one with slowmode.
#pragma once

#include "seed/demo_chats.h"

namespace seed {

// Runs inside the caller's transaction, after seed_chats.
void seed_threads(store::Db& db, std::int64_t legal, const MemberIds& legal_members, std::int64_t business,
                  const MemberIds& business_members);

}  // namespace seed
