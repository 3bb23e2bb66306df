/*
 * Tests the start-up helpers. prepareUserDataFolder turns a base path into a WebView2 folder two
 * levels below it and creates that folder. automationRequested scans argv for one exact flag.
 * automationTestHooks exposes a single bound method that forwards an event to the context that
 * App::startup received. The folder cases cover absent input, fresh creation with 0755 bits,
 * keeping existing contents, and a creation failure that still yields a path. The hook case fixes
 * the call order: emitting before startup throws, and emitting after it reaches the context.
 */
#include "startup.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(UserDataFolder, UnsetOrEmptyAppdataLeavesTheShellDefault) {
    // A null pointer and an empty string both give nullopt, so no folder is chosen and the shell
    // keeps its own default location.
    EXPECT_EQ(prepareUserDataFolder(nullptr), std::nullopt);
    EXPECT_EQ(prepareUserDataFolder(""), std::nullopt);
}

TEST(UserDataFolder, IsCreatedWithItsParentsAs0755) {
    TempDir dir;
    const auto folder = prepareUserDataFolder(dir.path().c_str());
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, dir.path() / "KelvoraChat" / "WebView2");
    // Both the intermediate app folder and the WebView2 folder are checked. Masking with
    // perms::all drops the special bits, so only the rwx bits are compared against 0755.
    for (const fs::path& each : {dir.path() / "KelvoraChat", *folder}) {
        ASSERT_TRUE(fs::is_directory(each)) << each;
        EXPECT_EQ(fs::status(each).permissions() & fs::perms::all, fs::perms(0755)) << each;
    }
}

TEST(UserDataFolder, ExistingFolderIsKept) {
    TempDir dir;
    fs::create_directories(dir.path() / "KelvoraChat" / "WebView2");
    // A file placed inside the existing folder proves the folder was neither wiped nor recreated.
    testing::touch(dir.path() / "KelvoraChat" / "WebView2" / "cookies.sqlite");
    ASSERT_TRUE(prepareUserDataFolder(dir.path().c_str()));
    EXPECT_TRUE(fs::exists(dir.path() / "KelvoraChat" / "WebView2" / "cookies.sqlite"));
}

TEST(UserDataFolder, CreationFailureIsIgnored) {
    TempDir dir;
    testing::touch(dir.path() / "file"); // a file where a folder should go
    // Using a regular file as the base makes it impossible to create subfolders under it.
    const std::string appdata = (dir.path() / "file").string();
    std::optional<fs::path> folder;
    // The failure must not surface as an exception. The function still returns the path it would
    // have used, and that path does not exist afterwards.
    EXPECT_NO_THROW(folder = prepareUserDataFolder(appdata.c_str()));
    ASSERT_TRUE(folder);
    EXPECT_FALSE(fs::exists(*folder));
}

struct FlagCase {
    const char* name;
    std::vector<std::string> args;
    bool expected;
};

class AutomationFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(AutomationFlag, OnlyTheExactFlagCounts) {
    // args is copied to a local so that data() gives writable char pointers. The copy lives as
    // long as argv, which only points into it.
    std::vector<std::string> args = GetParam().args;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(automationRequested(static_cast<int>(argv.size()), argv.data()), GetParam().expected);
}

// The table shows that argv[0] is skipped even when it equals the flag, that the flag may follow
// other arguments, and that a longer word starting with the flag does not count.
INSTANTIATE_TEST_SUITE_P(Table, AutomationFlag,
                         ::testing::Values(FlagCase{"none", {"kelvora-chat"}, false},
                                           FlagCase{"flag", {"kelvora-chat", "--automation"}, true},
                                           FlagCase{"flag_among_others", {"kelvora-chat", "-x", "--automation"}, true},
                                           FlagCase{"program_name_is_not_a_flag", {"--automation"}, false},
                                           FlagCase{"prefix_only", {"kelvora-chat", "--automation-mode"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutomationHooks, EmitEventReachesTheContext) {
    App app(AppConfig{"1.31.0", "linux", "amd64", "https://kelvora.com/desktop/updates.json", "", "/nonexistent/exe"});
    const shell::BoundObject hooks = automationTestHooks(app);
    ASSERT_EQ(hooks.methods.size(), 1u);
    const auto& emit = hooks.methods[0];
    // The argument is a JSON array of name and payload. Before startup there is no context, so the
    // call throws runtime_error.
    EXPECT_THROW(emit.call(nlohmann::json::array({"ping", "x"})), std::runtime_error); // before start-up

    testing::RecordingContext context;
    app.startup(context);
    // Once startup has handed over the recording context, the call returns true and the pair is
    // recorded exactly once.
    EXPECT_EQ(emit.call(nlohmann::json::array({"ping", "payload"})), true);
    EXPECT_EQ(context.events(), (std::vector<std::pair<std::string, std::string>>{{"ping", "payload"}}));
    // A missing payload and a non-string payload are both rejected with invalid_argument.
    EXPECT_THROW(emit.call(nlohmann::json::array({"ping"})), std::invalid_argument);
    EXPECT_THROW(emit.call(nlohmann::json::array({"ping", 1})), std::invalid_argument);
}

} // namespace
} // namespace kelvora
