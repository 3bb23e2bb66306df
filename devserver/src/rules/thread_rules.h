// The rules a thread enforces on its members: who manages it, who may add
// people to it, when a message waits for slowmode, and when an idle thread
// leaves its parent's active list. Pure functions, so the tables of cases
// in the unit tests pin them down.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace rules {

using TimePoint = std::chrono::system_clock::time_point;

struct ThreadActor {
    bool is_creator = false;              // created the thread
    bool manage_threads = false;          // chat permission "manage_threads"
    bool edit_delete_others = false;      // chat permission "edit_delete_others_threads"
};

// Edit settings, delete and remove members: its creator holding manage_threads, or anyone
// holding edit_delete_others_threads (workspace owners hold every chat permission).
bool may_manage_thread(const ThreadActor& actor);

// Whether a member may bring someone else into the thread (by mentioning them): everyone when
// the thread allows mentions, otherwise only its creator and its managers.
bool may_add_thread_members(const ThreadActor& actor, bool allow_mentions);

// Seconds the member still has to wait before the next message; 0 when it may be sent now.
// Managers are never slowed down; slowmode 0 is off; a first message never waits.
std::int64_t slowmode_wait_seconds(std::int64_t slowmode_seconds, bool is_manager,
                                   std::optional<TimePoint> last_sent, TimePoint now);

// An open thread stays in the active list until it has been idle for its inactivity period;
// a closed thread never shows there.
bool thread_is_active(bool closed, TimePoint last_activity, std::int64_t active_period_hours, TimePoint now);

// Settings a thread accepts.
bool valid_slowmode_seconds(std::int64_t seconds);
bool valid_active_period_hours(std::int64_t hours);

}  // namespace rules
