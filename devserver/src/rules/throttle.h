// Failed password tries per account within a window: past the limit the
// account's password sign-in is refused until the oldest failure ages out.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace rules {

class FailureThrottle {
public:
    using Clock = std::chrono::steady_clock;
    FailureThrottle(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

    bool blocked(const std::string& key, Clock::time_point now);
    void failed(const std::string& key, Clock::time_point now);
    void succeeded(const std::string& key);

private:
    void prune(std::deque<Clock::time_point>& times, Clock::time_point now) const;
    int limit_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::map<std::string, std::deque<Clock::time_point>> failures_;
};

}  // namespace rules
