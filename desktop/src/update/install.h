#pragma once

#include <optional>
#include <string>

#include "service_state.h"

namespace kelvora::update {

struct InstallFailure {
    std::string step;
    std::string detail;
};

// Swaps the completed download at `path` in for the running executable and
// starts it. See README.md for the order of steps and why it is crash safe.
std::optional<InstallFailure> installUpdate(const UpdateService::State& state, const std::string& path,
                                            const CompletedDownload& completed);

// Starts `exe` with no arguments, detached, without waiting for it.
Failure relaunch(const std::string& exe);

} // namespace kelvora::update
