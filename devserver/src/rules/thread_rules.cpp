/*
 * Pure decisions about threads, each computed only from its arguments: manage and add-member
 * rights from an actor's flags, slowmode waits and activity from time points, and setting validity
 * from fixed lists.
 */
#include "rules/thread_rules.h"

#include <algorithm>
#include <array>

namespace rules {

bool may_manage_thread(const ThreadActor& actor) {
    // A creator without manage_threads cannot manage the thread, while edit_delete_others alone is
    // enough.
    return actor.edit_delete_others || (actor.is_creator && actor.manage_threads);
}

bool may_add_thread_members(const ThreadActor& actor, bool allow_mentions) {
    return allow_mentions || actor.is_creator || may_manage_thread(actor);
}

std::int64_t slowmode_wait_seconds(std::int64_t slowmode_seconds, bool is_manager,
                                   std::optional<TimePoint> last_sent, TimePoint now) {
    if (slowmode_seconds <= 0 || is_manager || !last_sent) return 0;
    auto ready = *last_sent + std::chrono::seconds(slowmode_seconds);
    if (now >= ready) return 0;
    // Round up, so "wait 0 seconds" is never answered to a refused message.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(ready - now).count();
    // Example: 1500 ms left gives (1500 + 999) / 1000 = 2 seconds, and exactly 1000 ms gives 1.
    return (left + 999) / 1000;
}

bool thread_is_active(bool closed, TimePoint last_activity, std::int64_t active_period_hours, TimePoint now) {
    if (closed) return false;
    // The comparison is strict: a thread idle for exactly its period is no longer active.
    return now - last_activity < std::chrono::hours(active_period_hours);
}

bool valid_slowmode_seconds(std::int64_t seconds) {
    static constexpr std::array<std::int64_t, 13> kChoices = {5,   10,   15,   30,   60,   120,  300,
                                                              600, 900, 1800, 3600, 7200, 21600};
    // Only exact list values pass, so 45 or 0 is refused.
    return std::find(kChoices.begin(), kChoices.end(), seconds) != kChoices.end();
}

bool valid_active_period_hours(std::int64_t hours) {
    // 3 is what the settings form submits when a thread has no period yet.
    static constexpr std::array<std::int64_t, 5> kChoices = {1, 3, 24, 72, 168};
    return std::find(kChoices.begin(), kChoices.end(), hours) != kChoices.end();
}

}  // namespace rules
