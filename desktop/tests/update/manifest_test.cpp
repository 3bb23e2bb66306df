/*
 * Checks update discovery in two layers. evaluateManifest takes the manifest text, OS,
 * architecture and current version. It returns the exact JSON answer for the page and, when a
 * download URL was chosen, an announcement. The table pins the rules by example, and the fixture
 * tests then run CheckForUpdates against the HTTPS test server, an unreachable host, an untrusted
 * certificate and a plain-HTTP URL. Every failure answers kNone and writes one "Update check
 * failed:" line.
 */
#include <gtest/gtest.h>

#include "manifest.h"
#include "update_fixture.h"

namespace kelvora::update {
namespace {

// The exact answer when nothing is offered: available false, empty texts, size 0, with keys in
// alphabetical order as in every other answer.
const std::string kNone = R"({"available":false,"notes":"","size":0,"url":"","version":""})";

struct ManifestCase {
    const char* name;
    std::string body;
    std::string result;
    std::string announcedUrl; // empty: nothing announced
};
void PrintTo(const ManifestCase& c, std::ostream* os) { *os << c.name; }


class EvaluateManifest : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(EvaluateManifest, AnswersExactBytes) {
    const auto& c = GetParam();
    // The target key is built as "<os>-<arch>", here "linux-amd64", and a bare "linux" entry
    // serves as the fallback.
    const auto outcome = evaluateManifest(c.body, "linux", "amd64", "1.31.0");
    EXPECT_EQ(outcome.result, c.result);
    // The announcement is optional; a missing one compares as an empty URL.
    EXPECT_EQ(outcome.announcement ? outcome.announcement->url : "", c.announcedUrl);
}

// The cases show the rules. Only an object entry counts, and a text entry for the target falls
// back to the OS entry. The target entry wins over the OS entry. Absent notes, pub_date, size or
// url become null, and a null url still answers available but announces nothing. Notes may be an
// object, output with sorted keys and raw UTF-8. The version must be text and strictly newer than
// "1.31.0". Anything that is not a JSON object, including empty input, answers kNone.
INSTANTIATE_TEST_SUITE_P(Cases, EvaluateManifest, ::testing::Values(
    ManifestCase{"EqualVersion",
        R"({"version":"1.31.0","notes":"n","pub_date":"d","platforms":{"linux-amd64":{"url":"https://x/a","size":5}}})",
        kNone, ""},
    ManifestCase{"NewerVersion",
        R"({"pub_date":"2026-12-01","version":"1.32.0","notes":"Fixes","platforms":{"linux-amd64":{"size":5,"url":"https://x/a","signature":"s"}}})",
        R"({"available":true,"notes":"Fixes","pub_date":"2026-12-01","size":5,"url":"https://x/a","version":"1.32.0"})",
        "https://x/a"},
    ManifestCase{"OnlyPlatformEntry",
        R"({"version":"1.32.0","notes":"","pub_date":"d","platforms":{"linux":{"url":"https://x/p","size":7}}})",
        R"({"available":true,"notes":"","pub_date":"d","size":7,"url":"https://x/p","version":"1.32.0"})",
        "https://x/p"},
    ManifestCase{"TargetEntryThatIsTextFallsBack",
        R"({"version":"1.32.0","notes":"","pub_date":"d","platforms":{"linux-amd64":"https://x/t","linux":{"url":"https://x/p","size":7}}})",
        R"({"available":true,"notes":"","pub_date":"d","size":7,"url":"https://x/p","version":"1.32.0"})",
        "https://x/p"},
    ManifestCase{"TargetEntryWins",
        R"({"version":"1.32.0","platforms":{"linux":{"url":"https://x/p"},"linux-amd64":{"url":"https://x/t"}}})",
        R"({"available":true,"notes":null,"pub_date":null,"size":null,"url":"https://x/t","version":"1.32.0"})",
        "https://x/t"},
    ManifestCase{"MissingMembersAreNull",
        R"({"version":"1.32.0","notes":{"en":"<b>&</b>","ar":"جديد"},"platforms":{"linux-amd64":{"size":1.5}}})",
        R"({"available":true,"notes":{"ar":"جديد","en":"<b>&</b>"},"pub_date":null,"size":1.5,"url":null,"version":"1.32.0"})",
        ""},
    ManifestCase{"OtherPlatformOnly",
        R"({"version":"1.32.0","platforms":{"windows-amd64":{"url":"https://x/w"}}})", kNone, ""},
    ManifestCase{"PlatformsNotAnObject", R"({"version":"1.32.0","platforms":["linux"]})", kNone, ""},
    ManifestCase{"VersionNotText",
        R"({"version":1.32,"platforms":{"linux":{"url":"https://x/p"}}})", kNone, ""},
    ManifestCase{"OlderVersion",
        R"({"version":"1.30.9","platforms":{"linux":{"url":"https://x/p"}}})", kNone, ""},
    ManifestCase{"NotAnObject", R"(["1.32.0"])", kNone, ""},
    ManifestCase{"NotJson", "<html>404</html>", kNone, ""},
    ManifestCase{"Empty", "", kNone, ""}),
    [](const auto& info) { return std::string(info.param.name); });

using testing::UpdateTest;

// announce publishes a manifest on the test server whose other members come from the fixture. The
// answer is the evaluated JSON, and no failure line is logged.
TEST_F(UpdateTest, CheckReadsTheManifestOverHttps) {
    auto& service = start(baseConfig());
    announce("1.32.0", "https://example.invalid/a", "", "linux");
    EXPECT_EQ(service.CheckForUpdates(),
              R"({"available":true,"notes":"Faster start-up","pub_date":"2026-12-01T10:00:00Z","size":1234,)"
              R"("url":"https://example.invalid/a","version":"1.32.0"})");
    EXPECT_TRUE(linesStartingWith("Update check failed:").empty());
}

TEST_F(UpdateTest, UnreachableManifestWritesOneLineAndOffersNothing) {
    auto config = baseConfig();
    // Nothing is expected to listen on port 1 of the loopback address, so the request fails to
    // connect.
    config.manifestUrl = "https://127.0.0.1:1/desktop/updates.json";
    auto& service = start(config);
    EXPECT_EQ(service.CheckForUpdates(), kNone);
    EXPECT_EQ(linesStartingWith("Update check failed: ").size(), 1u);
    // The empty prefix matches every line, so the failure line is the only line written.
    EXPECT_EQ(linesStartingWith("").size(), 1u);
}

TEST_F(UpdateTest, ManifestFromAnUntrustedServerIsNotRead) {
    auto config = baseConfig();
    config.caBundlePath.clear(); // the system's trust store does not know the test CA
    auto& service = start(config);
    announce("1.32.0", "https://example.invalid/a");
    EXPECT_EQ(service.CheckForUpdates(), kNone);
    ASSERT_EQ(linesStartingWith("Update check failed: ").size(), 1u);
    // The TLS handshake fails before any request is read. The test server counts a path only after
    // a successful handshake, so the manifest path shows zero requests.
    EXPECT_EQ(server_.requestsFor("/desktop/updates.json"), 0);
}

TEST_F(UpdateTest, PlainHttpManifestIsNotFetched) {
    auto config = baseConfig();
    // Plain http pointed at the TLS test server's own port; the check must still answer kNone with
    // one failure line.
    config.manifestUrl = "http://127.0.0.1:" + std::to_string(server_.port()) + "/desktop/updates.json";
    auto& service = start(config);
    EXPECT_EQ(service.CheckForUpdates(), kNone);
    EXPECT_EQ(linesStartingWith("Update check failed: ").size(), 1u);
}

} // namespace
} // namespace kelvora::update
