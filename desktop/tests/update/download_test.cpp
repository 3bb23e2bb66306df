#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sys/stat.h>
#include <thread>

#include "update_fixture.h"

namespace kelvora::update::testing {
namespace {

std::string body(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

TEST_F(UpdateTest, DownloadReportsProgressAndCompletes) {
    start(baseConfig());
    const auto contents = body(100000);
    const auto end = checkAndDownload(contents);
    ASSERT_TRUE(end);
    ASSERT_EQ(end->name, "download-complete") << end->payload;

    const auto files = downloadFiles(dir_.path);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("Kelvora-Chat-update-[0-9]+")));
    const auto path = (dir_.path / files[0]).string();
    EXPECT_EQ(readFile(path), contents);
    EXPECT_EQ(end->payload, nlohmann::json(path).dump().insert(0, "{\"path\":") + ",\"size\":100000,\"success\":true}");

    const std::regex progressShape(
        R"(\{"downloaded":([0-9]+),"percent":([0-9.]+),"speed":"[0-9]+\.[0-9] KB/s","total":100000\})");
    const auto progress = context_.events("download-progress");
    ASSERT_FALSE(progress.empty());
    long long previous = 0;
    for (const auto& event : progress) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(event.payload, match, progressShape)) << event.payload;
        const long long downloaded = std::stoll(match[1]);
        EXPECT_GT(downloaded, previous);
        EXPECT_DOUBLE_EQ(std::stod(match[2]), downloaded / 100000.0 * 100);
        previous = downloaded;
    }
    EXPECT_LE(nlohmann::json::parse(progress.front().payload)["downloaded"].get<long long>(), 32768); // the first read
    EXPECT_NE(progress.back().payload.find(R"("downloaded":100000,"percent":100,)"), std::string::npos);

    EXPECT_EQ(linesStartingWith("🔴 DownloadUpdateWithProgress called with URL: " + server_.url("/dl/kelvora-chat")).size(), 1u);
    EXPECT_EQ(linesStartingWith("📁 Temp file will be: " + path).size(), 1u);
    EXPECT_EQ(linesStartingWith("📊 Total bytes to download: 100000").size(), 1u);
    EXPECT_GE(linesStartingWith("📥 Progress: ").size(), 4u); // a line for every read of at most 32 KiB
    EXPECT_LE(progress.size(), linesStartingWith("📥 Progress: ").size());
    EXPECT_EQ(linesStartingWith("📥 Progress: 100.0% (").size(), 1u);
    EXPECT_EQ(linesStartingWith("✅ File downloaded successfully!").size(), 1u);
    EXPECT_EQ(linesStartingWith("📊 Final size: 100000 bytes").size(), 1u);
    EXPECT_EQ(linesStartingWith("📁 File location: " + path).size(), 1u);
    EXPECT_EQ(linesStartingWith("🚀 Emitting download-complete event: " + end->payload).size(), 1u);
}

TEST_F(UpdateTest, ProgressPercentIsNotRounded) {
    start(baseConfig());
    const auto end = checkAndDownload(body(3 * 32768 + 1));
    ASSERT_TRUE(end && end->name == "download-complete");
    const auto first = context_.events("download-progress").front().payload;
    const auto percent = nlohmann::json::parse(first)["percent"].get<double>();
    const auto downloaded = nlohmann::json::parse(first)["downloaded"].get<double>();
    EXPECT_DOUBLE_EQ(percent, downloaded / (3 * 32768 + 1) * 100);
    // The percent's own text keeps its decimals.
    std::smatch text;
    ASSERT_TRUE(std::regex_search(first, text, std::regex(R"re("percent":([^,}]*)[,}])re"))) << first;
    EXPECT_TRUE(std::regex_match(text[1].str(), std::regex(R"re([0-9]+\.[0-9]+)re"))) << text[1];
}

// Reads further apart than the page needs each get an event; a burst of reads
// shares them (the last one always has its own).
TEST_F(UpdateTest, SlowReadsEachReportProgress) {
    start(baseConfig());
    server_.route("/dl/kelvora-chat", [](Connection& c) {
        c.send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3000\r\n\r\n");
        for (int i = 0; i < 3; ++i) {
            c.send(std::string(1000, 'x'));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    announce("1.32.0", server_.url("/dl/kelvora-chat"));
    service_->CheckForUpdates();
    service_->DownloadUpdateWithProgress(server_.url("/dl/kelvora-chat"));
    const auto end = context_.waitForDownloadEnd();
    ASSERT_TRUE(end && end->name == "download-complete");
    std::vector<std::string> downloaded;
    for (const auto& event : context_.events("download-progress"))
        downloaded.push_back(nlohmann::json::parse(event.payload)["downloaded"].dump());
    EXPECT_EQ(downloaded, (std::vector<std::string>{"1000", "2000", "3000"}));
}

struct FailureCase {
    const char* name;
    std::function<void(HttpsTestServer&)> serve; // route "/dl/file"
    std::function<std::string(HttpsTestServer&)> announced;
    std::function<std::string(HttpsTestServer&)> requested;
    std::function<bool(const std::string&)> expectedText;
    bool reachesServer;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


auto exactly(std::string text) {
    return [text](const std::string& got) { return got == text; };
}
auto startsWith(std::string prefix) {
    return [prefix](const std::string& got) { return got.rfind(prefix, 0) == 0 && got.size() > prefix.size(); };
}
auto plainError() {
    return [](const std::string& got) { return !got.empty() && got.rfind("Download error", 0) != 0; };
}
auto at(const char* path) {
    return [path](HttpsTestServer& s) { return s.url(path); };
}

class DownloadFailure : public UpdateTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailure, EmitsOneErrorAndLeavesNoFile) {
    const auto& c = GetParam();
    start(baseConfig());
    c.serve(server_);
    announce("1.32.0", c.announced(server_));
    ASSERT_NE(service_->CheckForUpdates().find("\"available\":true"), std::string::npos);
    EXPECT_TRUE(service_->DownloadUpdateWithProgress(c.requested(server_)));
    const auto end = context_.waitForDownloadEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->name, "download-error");
    EXPECT_TRUE(c.expectedText(end->payload)) << end->payload;
    EXPECT_EQ(context_.events("download-error").size(), 1u);
    EXPECT_TRUE(context_.events("download-complete").empty());
    EXPECT_TRUE(downloadFiles(dir_.path).empty());
    EXPECT_EQ(server_.requestsFor("/dl/file") > 0, c.reachesServer);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailure, ::testing::Values(
    FailureCase{"NoContentLength",
        [](HttpsTestServer& s) { s.serveWithoutLength("/dl/file", body(5000)); },
        at("/dl/file"), at("/dl/file"), exactly("Invalid file size"), true},
    FailureCase{"ZeroLength", [](HttpsTestServer& s) { s.serve("/dl/file", ""); },
        at("/dl/file"), at("/dl/file"), exactly("Invalid file size"), true},
    FailureCase{"NotFound", [](HttpsTestServer& s) { s.serve("/dl/file", "missing", 404); },
        at("/dl/file"), at("/dl/file"), exactly("Download error: 404 Not Found"), true},
    FailureCase{"BodyEndsEarly",
        [](HttpsTestServer& s) { s.serveWithLength("/dl/file", body(5000), 9000); },
        at("/dl/file"), at("/dl/file"), startsWith("Download error: "), true},
    FailureCase{"BodyLongerThanAnnounced",
        [](HttpsTestServer& s) { s.serveWithLength("/dl/file", body(9000), 6000); },
        at("/dl/file"), at("/dl/file"), exactly("Download error: body longer than the announced 6000 bytes"), true},
    FailureCase{"NotTheAnnouncedAddress", [](HttpsTestServer& s) { s.serve("/dl/file", body(10)); },
        at("/dl/other"), at("/dl/file"), exactly("Refused: the address is not the announced update"), false},
    FailureCase{"PlainHttp", [](HttpsTestServer& s) { s.serve("/dl/file", body(10)); },
        [](HttpsTestServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/dl/file"; },
        [](HttpsTestServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()) + "/dl/file"; },
        exactly("Refused: only https addresses are downloaded"), false},
    FailureCase{"RedirectToPlainHttp",
        [](HttpsTestServer& s) {
            s.redirect("/dl/start", "http://127.0.0.1:" + std::to_string(s.port()) + "/dl/file");
        },
        at("/dl/start"), at("/dl/start"), plainError(), false},
    FailureCase{"ServerGone", [](HttpsTestServer&) {},
        [](HttpsTestServer&) { return std::string("https://127.0.0.1:1/dl/file"); },
        [](HttpsTestServer&) { return std::string("https://127.0.0.1:1/dl/file"); }, plainError(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateTest, RedirectWithinHttpsIsFollowed) {
    start(baseConfig());
    server_.serve("/dl/file", body(4000));
    server_.redirect("/dl/start", server_.url("/dl/file"));
    announce("1.32.0", server_.url("/dl/start"));
    service_->CheckForUpdates();
    service_->DownloadUpdateWithProgress(server_.url("/dl/start"));
    const auto end = context_.waitForDownloadEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->name, "download-complete") << end->payload;
}

TEST_F(UpdateTest, DownloadFromAServerOutsideTheTrustedAuthorityIsRefused) {
    TempDir otherAuthority;
    ASSERT_TRUE(makeTestCertificates(otherAuthority.path.string()));
    HttpsTestServer impostor((otherAuthority.path / "server.pem").string(),
                             (otherAuthority.path / "server.key").string());
    impostor.serve("/dl/file", body(100));
    start(baseConfig());
    announce("1.32.0", impostor.url("/dl/file"));
    service_->CheckForUpdates();
    service_->DownloadUpdateWithProgress(impostor.url("/dl/file"));
    const auto end = context_.waitForDownloadEnd();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->name, "download-error");
    EXPECT_EQ(linesStartingWith("❌ HTTP GET error: ").size(), 1u);
    EXPECT_EQ(impostor.requestsFor("/dl/file"), 0);
    EXPECT_TRUE(downloadFiles(dir_.path).empty());
}

TEST_F(UpdateTest, ReadOnlyExecutableFolderDownloadsToTemporaryFolderAndInstallsByCopy) {
    // Tests run as root, where permission bits do not stop writes. A folder
    // occupying the probe's name makes the probe fail exactly as a read-only
    // folder would, and a temporary folder on tmpfs makes the final move cross
    // file systems, so the rename fails and the copy path runs.
    TempDir shm("/dev/shm");
    struct stat a {}, b {};
    ASSERT_EQ(::stat(dir_.path.c_str(), &a), 0);
    ASSERT_EQ(::stat(shm.path.c_str(), &b), 0);
    ASSERT_NE(a.st_dev, b.st_dev) << "the copy path needs two file systems";
    fs::create_directory(dir_.path / ".kelvora-write-test");

    auto config = baseConfig();
    config.tempDir = shm.path.string();
    start(config);
    const auto newExe = markerScript(dir_.path / "new-started");
    const auto end = checkAndDownload(newExe);
    ASSERT_TRUE(end && end->name == "download-complete") << (end ? end->payload : "no event");
    const auto path = nlohmann::json::parse(end->payload)["path"].get<std::string>();
    EXPECT_EQ(fs::path(path).parent_path(), shm.path);

    ASSERT_TRUE(service_->InstallUpdate(path));
    EXPECT_EQ(readFile(exe_), newExe);
    EXPECT_EQ(readFile(exe_.string() + ".old"), kOldExe);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(context_.waitForQuit());
    EXPECT_EQ(waitForMarker(dir_.path / "new-started"), "0\n");
}

} // namespace
} // namespace kelvora::update::testing
