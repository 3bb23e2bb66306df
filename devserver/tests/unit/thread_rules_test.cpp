/*
 * Table tests for the thread rules: who may manage a thread or add members to it, how long
 * slowmode makes a sender wait, when a thread still counts as active, and which slowmode and
 * active-period settings are allowed. Times are built from a fixed base point, so no test reads
 * the clock.
 */
#include "rules/thread_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using rules::ThreadActor;

struct ActorCase {
    const char* name;
    ThreadActor actor;
    bool allow_mentions;
    bool manages;
    bool adds_members;
};

class ThreadActorRules : public testing::TestWithParam<ActorCase> {};

TEST_P(ThreadActorRules, ManageAndAddMembers) {
    const auto& c = GetParam();
    EXPECT_EQ(rules::may_manage_thread(c.actor), c.manages) << c.name;
    EXPECT_EQ(rules::may_add_thread_members(c.actor, c.allow_mentions), c.adds_members) << c.name;
}

// In these rows, managing needs the creator with manage_threads, or edit_delete_others alone;
// manage_threads on someone else's thread grants nothing. Adding members goes to anyone who
// manages, to the creator, and otherwise only when allow_mentions is on. Cases are named by index
// because the descriptions hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ThreadActorRules,
    testing::Values(
        // {is_creator, manage_threads, edit_delete_others}
        ActorCase{"creator with manage_threads", {true, true, false}, false, true, true},
        ActorCase{"creator without manage_threads adds but does not manage", {true, false, false}, false, false, true},
        ActorCase{"manage_threads on someone else's thread", {false, true, false}, false, false, false},
        ActorCase{"edit_delete_others on someone else's thread", {false, false, true}, false, true, true},
        ActorCase{"plain member, mentions allowed", {false, false, false}, true, false, true},
        ActorCase{"plain member, mentions off", {false, false, false}, false, false, false}),
    [](const testing::TestParamInfo<ActorCase>& info) { return "case" + std::to_string(info.index); });

struct SlowCase {
    const char* name;
    // slowmode is the period in seconds, sent_seconds_ago is empty when the sender has no earlier
    // message, and wait is the expected answer in seconds.
    std::int64_t slowmode;
    bool manager;
    std::optional<int> sent_seconds_ago;
    std::int64_t wait;
};

TEST(ThreadRules, SlowmodeWait) {
    // A base 1000 hours after the epoch keeps now minus an hour well clear of the epoch.
    const auto now = system_clock::time_point{} + hours(1000);
    // The wait is the period minus the time since the last message, never below zero: 30 seconds
    // after a message in a 60-second period leaves 30, and exactly 60 leaves 0.
    const SlowCase cases[] = {
        {"off", 0, false, 1, 0},
        {"first message", 60, false, std::nullopt, 0},
        {"right after the last", 60, false, 0, 60},
        {"half way", 60, false, 30, 30},
        {"period passed exactly", 60, false, 60, 0},
        {"long ago", 60, false, 3600, 0},
        {"managers are never slowed", 60, true, 0, 0},
    };
    for (const auto& c : cases) {
        std::optional<rules::TimePoint> last;
        if (c.sent_seconds_ago) last = now - seconds(*c.sent_seconds_ago);
        EXPECT_EQ(rules::slowmode_wait_seconds(c.slowmode, c.manager, last, now), c.wait) << c.name;
    }
    // A fraction of a second left still asks to wait one second, never zero.
    EXPECT_EQ(rules::slowmode_wait_seconds(5, false, now - milliseconds(4100), now), 1);
}

TEST(ThreadRules, InactivityPeriod) {
    const auto now = system_clock::time_point{} + hours(1000);
    struct {
        const char* name;
        bool closed;
        std::int64_t idle_minutes;
        std::int64_t period_hours;
        // A thread is active while its idle time is below the period: 59 minutes in a one-hour
        // period is active and 60 is not, while ten days is 240 hours, past 168.
        bool active;
    } cases[] = {
        {"fresh", false, 0, 1, true},
        {"just inside one hour", false, 59, 1, true},
        {"one hour idle with a one-hour period", false, 60, 1, false},
        {"ten days idle with a one-week period", false, 10 * 24 * 60, 168, false},
        {"two days idle with three days", false, 2 * 24 * 60, 72, true},
        {"closed threads never show", true, 0, 168, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rules::thread_is_active(c.closed, now - minutes(c.idle_minutes), c.period_hours, now), c.active) << c.name;
}

TEST(ThreadRules, SettingChoices) {
    // The allowed values form a fixed list, not a range: 7 lies between 5 and 21600 yet is
    // refused, as 2 and 48 are among the hours.
    for (std::int64_t s : {5, 60, 21600}) EXPECT_TRUE(rules::valid_slowmode_seconds(s)) << s;
    for (std::int64_t s : {0, -5, 7, 86400}) EXPECT_FALSE(rules::valid_slowmode_seconds(s)) << s;
    for (std::int64_t h : {1, 3, 24, 72, 168}) EXPECT_TRUE(rules::valid_active_period_hours(h)) << h;
    for (std::int64_t h : {0, 2, 48, 720}) EXPECT_FALSE(rules::valid_active_period_hours(h)) << h;
}

}  // namespace
