/*
 * Drives InstallUpdate end to end through the UpdateTest fixture. Each case downloads a
 * replacement with checkAndDownload and may block a name the install needs. It then calls
 * InstallUpdate and checks the returned flag, the install-error events and log lines, the quit
 * count, and the files left on disk. Failures carry a JSON payload with "detail" and "step", and a
 * failed step before relaunch leaves the folder exactly as it was. A second suite shows that only
 * the current download's path is accepted, and any other path is refused with step not_found.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "update_fixture.h"

namespace kelvora::update::testing {
namespace {

// OldNameTaken puts a folder at "<exe>.old" and is expected to fail at move_aside.
// StagingNameTaken does the same at "<exe>.new" and is expected to fail at place_new.
enum class Sabotage { None, OldNameTaken, StagingNameTaken };
enum class Expect { OldExe, NewExe };

// One row of the install table. exe says which contents the executable must hold afterwards.
// oldKept says whether "<exe>.old" must still hold the previous program.
struct InstallCase {
    const char* name;
    Sabotage sabotage;
    bool startable; // whether the new file is a program the system can start
    const char* failedStep; // empty: success
    Expect exe;
    bool oldKept;
};
// gtest calls this to print a failing case, so only the case name is shown.
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.name; }


class InstallSteps : public UpdateTest, public ::testing::WithParamInterface<InstallCase> {};

// A stand-in executable in a throw-away folder takes the place of the host.
TEST_P(InstallSteps, LeavesTheExpectedFilesBehind) {
    const auto& c = GetParam();
    start(baseConfig());
    const auto marker = dir_.path / "new-started";
    // The explicit length 22 keeps the bytes after the embedded NUL, which the const char*
    // constructor would drop. The result is content the system cannot start, used to make the
    // relaunch step fail.
    const std::string newExe = c.startable
        ? markerScript(marker)
        : std::string("\x7f" "ELF but not really\0\1\2", 22);
    const auto end = checkAndDownload(newExe);
    ASSERT_TRUE(end && end->name == "download-complete");
    // The download-complete payload is JSON whose "path" member names the downloaded file that
    // InstallUpdate expects.
    const auto path = nlohmann::json::parse(end->payload)["path"].get<std::string>();

    const auto old = exe_.string() + ".old";
    // A folder holding a file takes the name, so the step that needs it cannot complete and must
    // report its failure instead.
    if (c.sabotage == Sabotage::OldNameTaken) {
        fs::create_directory(old);
        writeFile(fs::path(old) / "x", "");
    }
    if (c.sabotage == Sabotage::StagingNameTaken) {
        fs::create_directory(exe_.string() + ".new");
        writeFile(fs::path(exe_.string() + ".new") / "x", "");
    }
    // Taken after sabotage, so the comparison at the end checks that the failing install undid
    // everything it touched.
    const auto before = snapshot(dir_.path);

    const bool installed = service_->InstallUpdate(path);

    const auto errors = context_.events("install-error");
    if (std::string(c.failedStep).empty()) {
        EXPECT_TRUE(installed);
        EXPECT_TRUE(errors.empty());
        // The success path requests exactly one quit of the host after starting the new program.
        EXPECT_TRUE(context_.waitForQuit());
        EXPECT_EQ(context_.quits(), 1);
        EXPECT_EQ(waitForMarker(marker), "0\n"); // the new program started, with no arguments
        // The downloaded file is consumed by the install and no longer exists at its download
        // path.
        EXPECT_FALSE(fs::exists(path));
    } else {
        EXPECT_FALSE(installed);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(errors[0].payload)["step"], c.failedStep) << errors[0].payload;
        // The payload must start with the "detail" member, so member order in the serialized JSON
        // is fixed, not just its content.
        EXPECT_EQ(errors[0].payload.rfind("{\"detail\":", 0), 0u);
        // Exactly one log line is written per failure, in the form "Install error: <step> -
        // <detail>".
        EXPECT_EQ(linesStartingWith(std::string("Install error: ") + c.failedStep + " - ").size(), 1u);
        EXPECT_EQ(context_.quits(), 0);
    }
    EXPECT_EQ(readFile(exe_), c.exe == Expect::OldExe ? kOldExe : newExe);
    // Whichever file ends up in place, it still carries the owner's execute bit.
    EXPECT_NE(fs::status(exe_).permissions() & fs::perms::owner_exec, fs::perms::none);
    if (c.oldKept) EXPECT_EQ(readFile(old), kOldExe);
    if (c.sabotage == Sabotage::None && !c.oldKept) EXPECT_FALSE(fs::exists(old));
    // Failures at move_aside and place_new must leave every file and folder as they were before
    // the call.
    if (c.sabotage != Sabotage::None) EXPECT_EQ(snapshot(dir_.path), before); // nothing changed on disk
}

// RelaunchFails shows that a failed relaunch does not roll back. The new executable stays in place
// and the old copy is kept, yet InstallUpdate reports false with step relaunch and no quit.
INSTANTIATE_TEST_SUITE_P(Cases, InstallSteps, ::testing::Values(
    InstallCase{"Success", Sabotage::None, true, "", Expect::NewExe, true},
    InstallCase{"MoveAsideRefused", Sabotage::OldNameTaken, true, "move_aside", Expect::OldExe, false},
    InstallCase{"PlaceNewFails", Sabotage::StagingNameTaken, true, "place_new", Expect::OldExe, false},
    InstallCase{"RelaunchFails", Sabotage::None, false, "relaunch", Expect::NewExe, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotFoundCase {
    const char* name;
    // Builds the path handed to InstallUpdate from the test folder and the real download path. It
    // runs before the snapshot, so any file it creates or deletes is part of the "before" state.
    std::function<std::string(const fs::path& dir, const std::string& downloaded)> path;
};
void PrintTo(const NotFoundCase& c, std::ostream* os) { *os << c.name; }


class InstallNotFound : public UpdateTest, public ::testing::WithParamInterface<NotFoundCase> {};

TEST_P(InstallNotFound, RefusesAndChangesNothing) {
    start(baseConfig());
    const auto end = checkAndDownload("#!/bin/sh\n");
    ASSERT_TRUE(end && end->name == "download-complete");
    const auto downloaded = nlohmann::json::parse(end->payload)["path"].get<std::string>();
    const auto path = GetParam().path(dir_.path, downloaded);
    const auto before = snapshot(dir_.path);

    EXPECT_FALSE(service_->InstallUpdate(path));
    const auto errors = context_.events("install-error");
    ASSERT_EQ(errors.size(), 1u);
    // ordered_json keeps insertion order, so the expected text is exactly
    // {"detail":<path>,"step":"not_found"}, with detail holding the path as given.
    EXPECT_EQ(errors[0].payload, nlohmann::ordered_json({{"detail", path}, {"step", "not_found"}}).dump());
    EXPECT_EQ(linesStartingWith("Install error: not_found - " + path).size(), 1u);
    EXPECT_EQ(snapshot(dir_.path), before);
}

// The cases cover a path that never existed, an existing file that was not the download, and the
// real download deleted after it completed.
INSTANTIATE_TEST_SUITE_P(Cases, InstallNotFound, ::testing::Values(
    NotFoundCase{"Missing", [](const fs::path& d, const std::string&) { return (d / "gone").string(); }},
    NotFoundCase{"NotTheDownload", [](const fs::path& d, const std::string&) {
        writeFile(d / "other", "#!/bin/sh\n");
        return (d / "other").string();
    }},
    NotFoundCase{"DownloadDeletedSince", [](const fs::path&, const std::string& downloaded) {
        fs::remove(downloaded);
        return downloaded;
    }}),
    [](const auto& info) { return std::string(info.param.name); });

// With no download done in this run, even a file in the folder with an update-like name is refused
// and the executable keeps its old contents.
TEST_F(UpdateTest, NothingDownloadedMeansNothingToInstall) {
    start(baseConfig());
    writeFile(dir_.path / "Kelvora-Chat-update-1", "#!/bin/sh\n");
    EXPECT_FALSE(service_->InstallUpdate((dir_.path / "Kelvora-Chat-update-1").string()));
    EXPECT_EQ(readFile(exe_), kOldExe);
}

} // namespace
} // namespace kelvora::update::testing
