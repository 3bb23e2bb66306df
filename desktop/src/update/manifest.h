#pragma once

#include <optional>
#include <string>

namespace kelvora::update {

// What a check that offered an update announced.
struct Announcement {
    std::string url;       // empty when the entry's "url" is not a text
    std::string version;
    std::string signature; // empty when the entry carries none
};

struct CheckOutcome {
    std::string result; // the JSON text answered to the page
    std::optional<Announcement> announcement;
};

// Reads a manifest body for the "<platform>-<arch>" entry (else "<platform>")
// and compares its version with `runningVersion`.
CheckOutcome evaluateManifest(const std::string& body, const std::string& platform,
                              const std::string& arch, const std::string& runningVersion);

} // namespace kelvora::update
