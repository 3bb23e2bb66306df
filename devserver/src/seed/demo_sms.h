// The demo's SMS inbox: a linked phone of the legal office with a history of
// court notices, appointments, codes and unclassified texts, the groups its
// members see, and the task workflows SMS tasks are filed under.
#pragma once

#include "seed/demo_chats.h"

namespace seed {

// Runs inside the caller's transaction, after seed_threads.
void seed_sms(store::Db& db, std::int64_t legal, const MemberIds& legal_members);

}  // namespace seed
