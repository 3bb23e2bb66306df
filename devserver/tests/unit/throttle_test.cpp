/*
 * Checks rules::FailureThrottle, which counts failures per account within a time window and blocks
 * once the limit is reached; a success clears the count.
 */
#include "rules/throttle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using Clock = rules::FailureThrottle::Clock;

TEST(FailureThrottle, BlocksAtTheLimitUntilTheWindowPasses) {
    rules::FailureThrottle throttle(3, seconds(60));
    auto t0 = Clock::time_point{} + hours(1);
    for (int i = 0; i < 2; ++i) throttle.failed("a@b.c", t0 + seconds(i));
    EXPECT_FALSE(throttle.blocked("a@b.c", t0 + seconds(2)));
    throttle.failed("a@b.c", t0 + seconds(2));
    EXPECT_TRUE(throttle.blocked("a@b.c", t0 + seconds(3)));
    EXPECT_FALSE(throttle.blocked("other@b.c", t0 + seconds(3))) << "accounts are counted apart";
    EXPECT_TRUE(throttle.blocked("a@b.c", t0 + seconds(59)));
    // Failures came at t0, t0+1 and t0+2; at t0+60 the first is exactly 60 seconds old and no
    // longer counts, leaving two of three.
    EXPECT_FALSE(throttle.blocked("a@b.c", t0 + seconds(60))) << "the oldest failure aged out";
}

TEST(FailureThrottle, SuccessClearsTheCount) {
    rules::FailureThrottle throttle(2, seconds(60));
    auto t0 = Clock::time_point{} + hours(1);
    throttle.failed("a@b.c", t0);
    throttle.succeeded("a@b.c");
    throttle.failed("a@b.c", t0 + seconds(1));
    EXPECT_FALSE(throttle.blocked("a@b.c", t0 + seconds(2)));
}

}  // namespace
