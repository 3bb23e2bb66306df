/*
 * Counts failures per key in a mutex-guarded map of time deques. failed prunes and appends,
 * blocked prunes and compares the count with the limit, and succeeded forgets the key.
 */
#include "rules/throttle.h"

namespace rules {

// Times are appended in call order, so the oldest sit at the front and pruning stops at the first
// one still inside the window.
void FailureThrottle::prune(std::deque<Clock::time_point>& times, Clock::time_point now) const {
    while (!times.empty() && now - times.front() >= window_) times.pop_front();
}

bool FailureThrottle::blocked(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = failures_.find(key);
    if (it == failures_.end()) return false;
    prune(it->second, now);
    if (it->second.empty()) {
        failures_.erase(it);
        return false;
    }
    return static_cast<int>(it->second.size()) >= limit_;
}

void FailureThrottle::failed(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto& times = failures_[key];
    prune(times, now);
    times.push_back(now);
}

void FailureThrottle::succeeded(const std::string& key) {
    std::lock_guard lock(mutex_);
    failures_.erase(key);
}

}  // namespace rules
