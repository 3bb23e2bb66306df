/*
 * Checks App's observable behaviour: the exact JSON from GetAppInfo, how cleanupOldBinary finds
 * and removes the ".old" file beside the executable, that startup both stores the context and
 * removes that file, and the method list and argument checks of the bridge binding. configWith
 * fills AppConfig positionally with a fixed URL and an optional executable path. The file tests
 * run inside a TempDir.
 */
#include "app.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::touch;

AppConfig configWith(std::string version, std::string platform, std::string arch, fs::path exe = {}) {
    return {std::move(version), std::move(platform), std::move(arch), "https://kelvora.com/desktop/updates.json", "",
            std::move(exe)};
}

TEST(GetAppInfo, IsExactlyTheFourMembersInAlphabeticalOrder) {
    App app(configWith("1.31.0", "linux", "amd64"));
    // The name member does not come from configWith's arguments, yet it still takes its place
    // between arch and platform in key order.
    EXPECT_EQ(app.GetAppInfo(), R"({"arch":"amd64","name":"Kelvora-Chat","platform":"linux","version":"1.31.0"})");
}

struct InfoCase {
    const char* name;
    const char* version;
    const char* platform;
    const char* arch;
    const char* expected;
};

class AppInfoTable : public ::testing::TestWithParam<InfoCase> {};

TEST_P(AppInfoTable, ReportsTheBuildSettings) {
    const InfoCase& c = GetParam();
    EXPECT_EQ(App(configWith(c.version, c.platform, c.arch)).GetAppInfo(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppInfoTable,
    ::testing::Values(
        InfoCase{"windows_build", "1.31.0", "windows", "amd64",
                 R"({"arch":"amd64","name":"Kelvora-Chat","platform":"windows","version":"1.31.0"})"},
        InfoCase{"other_target", "2.0.0-beta.1", "linux", "arm64",
                 R"({"arch":"arm64","name":"Kelvora-Chat","platform":"linux","version":"2.0.0-beta.1"})"},
        InfoCase{"quote_is_escaped", "1\"2", "linux", "amd64",
                 R"({"arch":"amd64","name":"Kelvora-Chat","platform":"linux","version":"1\"2"})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CleanupOldBinary, RemovesTheOldFileNextToTheExecutable) {
    TempDir dir;
    touch(dir.path() / "kelvora-chat");
    touch(dir.path() / "kelvora-chat.old");
    cleanupOldBinary(dir.path() / "kelvora-chat");
    EXPECT_FALSE(fs::exists(dir.path() / "kelvora-chat.old"));
    EXPECT_TRUE(fs::exists(dir.path() / "kelvora-chat"));
}

TEST(CleanupOldBinary, StartedThroughALinkLooksNextToTheTarget) {
    TempDir dir;
    fs::create_directories(dir.path() / "install");
    fs::create_directories(dir.path() / "bin");
    touch(dir.path() / "install" / "kelvora-chat");
    touch(dir.path() / "install" / "kelvora-chat.old");
    touch(dir.path() / "bin" / "kelvora.old"); // next to the link: not ours
    // The executable is reached through a symlink in bin, so the ".old" beside the link's target
    // is removed and the one beside the link itself stays.
    fs::create_symlink(dir.path() / "install" / "kelvora-chat", dir.path() / "bin" / "kelvora");

    cleanupOldBinary(dir.path() / "bin" / "kelvora");
    EXPECT_FALSE(fs::exists(dir.path() / "install" / "kelvora-chat.old"));
    EXPECT_TRUE(fs::exists(dir.path() / "bin" / "kelvora.old"));
}

TEST(CleanupOldBinary, AbsentOldFileIsSilentAndTouchesNothingElse) {
    TempDir dir;
    touch(dir.path() / "kelvora-chat");
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    // A missing ".old" file raises no exception and produces no output, and the directory still
    // holds only the executable.
    EXPECT_NO_THROW(cleanupOldBinary(dir.path() / "kelvora-chat"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(CleanupOldBinary, UnresolvablePathIsUsedAsItIs) {
    TempDir dir;
    touch(dir.path() / "gone.old"); // the executable itself no longer exists
    // The executable path does not exist, so it cannot be resolved, and its ".old" sibling is
    // found from the path as given.
    cleanupOldBinary(dir.path() / "gone");
    EXPECT_FALSE(fs::exists(dir.path() / "gone.old"));
}

TEST(CleanupOldBinary, NoExecutablePathDoesNothing) { EXPECT_NO_THROW(cleanupOldBinary(fs::path())); }

TEST(CleanupOldBinary, RunningExecutableIsKnown) {
    const fs::path exe = runningExecutablePath();
    ASSERT_FALSE(exe.empty());
    // Resolves to the path of the test binary itself, identified by its file name.
    EXPECT_EQ(exe.filename(), "desktop_app_tests");
}

TEST(Startup, StoresTheContextThenCleansUp) {
    TempDir dir;
    touch(dir.path() / "kelvora-chat.old");
    App app(configWith("1.31.0", "linux", "amd64", dir.path() / "kelvora-chat"));
    // There is no context before startup. The cleanup is driven by the configured executable path,
    // not by the test binary's path.
    EXPECT_EQ(app.context(), nullptr);

    testing::RecordingContext context;
    app.startup(context);
    EXPECT_EQ(app.context(), &context);
    EXPECT_FALSE(fs::exists(dir.path() / "kelvora-chat.old"));
}

TEST(Binding, PublishesItsMethodsAsMainApp) {
    App app(configWith("1.31.0", "linux", "amd64"));
    const shell::BoundObject bound = app.binding();
    EXPECT_EQ(bound.path, "main.App");
    std::vector<std::string> names;
    for (const auto& m : bound.methods) names.push_back(m.name);
    // The binding publishes the six methods under "main.App" in this alphabetical order, and the
    // order is checked exactly.
    EXPECT_EQ(names, (std::vector<std::string>{"CancelGoogleSignIn", "CheckForUpdates", "DownloadUpdateWithProgress",
                                                "GetAppInfo", "InstallUpdate", "SignInWithGoogle"}));
}

TEST(Binding, StringMethodsRefuseOtherArguments) {
    App app(configWith("1.31.0", "linux", "amd64"));
    const shell::BoundObject bound = app.binding();
    for (const auto& m : bound.methods) {
        if (m.name != "DownloadUpdateWithProgress" && m.name != "InstallUpdate" && m.name != "SignInWithGoogle") continue;
        // For each of the three methods that take text, both a missing argument and a non-text
        // argument must be refused with invalid_argument.
        EXPECT_THROW(m.call(nlohmann::json::array()), std::invalid_argument) << m.name;
        EXPECT_THROW(m.call(nlohmann::json::array({42})), std::invalid_argument) << m.name;
    }
}

TEST(Binding, GetAppInfoThroughTheBindingMatchesTheMethod) {
    App app(configWith("1.31.0", "linux", "amd64"));
    const shell::BoundObject bound = app.binding();
    for (const auto& m : bound.methods) {
        // Called with no arguments, the bound GetAppInfo yields the same text as the direct call.
        if (m.name == "GetAppInfo") EXPECT_EQ(m.call(nlohmann::json::array()), app.GetAppInfo());
    }
}

} // namespace
} // namespace kelvora
