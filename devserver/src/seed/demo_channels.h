// The demo's shared inbox: connected Telegram, e-mail and WhatsApp channels with contact
// conversations in Arabic and English (unread, answered under a role, archived, nameless).
#pragma once

#include "seed/demo_chats.h"

namespace seed {

// Runs inside the caller's transaction.
void seed_channels(store::Db& db, std::int64_t legal, const MemberIds& legal_members, std::int64_t business,
                   const MemberIds& business_members);

}  // namespace seed
