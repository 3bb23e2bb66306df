/*
 * Checks the file helpers used by the updater. isWritableDir probes a folder with a temporary file
 * and must remove it afterwards. moveFile returns nothing on success and a message on failure, and
 * must work both by renaming within one file system and by copying across file systems.
 */
#include <gtest/gtest.h>

#include "file_ops.h"
#include "update_fixture.h"

namespace kelvora::update::testing {
namespace {

TEST(IsWritableDir, ProbesAndCleansUp) {
    TempDir dir;
    EXPECT_TRUE(isWritableDir(dir.path.string()));
    // The probe file must not be left behind after a successful check.
    EXPECT_FALSE(fs::exists(dir.path / ".kelvora-write-test"));
    EXPECT_FALSE(isWritableDir((dir.path / "missing").string()));
    // The probe's name taken by a folder stands in for a read-only folder (root ignores mode bits).
    fs::create_directory(dir.path / ".kelvora-write-test");
    // With the probe's name already taken, the probe cannot be created, so the folder counts as
    // not writable.
    EXPECT_FALSE(isWritableDir(dir.path.string()));
}

TEST(MoveFile, RenamesWithinOneFileSystem) {
    TempDir dir;
    writeFile(dir.path / "a", "payload", fs::perms::owner_read | fs::perms::owner_write);
    // A falsy result from moveFile means success.
    EXPECT_FALSE(moveFile((dir.path / "a").string(), (dir.path / "b").string()));
    EXPECT_EQ(readFile(dir.path / "b"), "payload");
    EXPECT_FALSE(fs::exists(dir.path / "a"));
}

TEST(MoveFile, CopiesAcrossFileSystems) {
    // On Linux /dev/shm is a memory-backed mount, normally a different file system from the
    // temporary folder, so the move cannot be a plain rename.
    TempDir disk, shm("/dev/shm");
    writeFile(shm.path / "a", std::string(100000, 'x'));
    writeFile(disk.path / "b", "longer old contents that must be truncated away entirely and more");
    EXPECT_FALSE(moveFile((shm.path / "a").string(), (disk.path / "b").string()));
    EXPECT_EQ(readFile(disk.path / "b"), std::string(100000, 'x'));
    EXPECT_FALSE(fs::exists(shm.path / "a"));
}

TEST(MoveFile, ReportsWhatFailed) {
    TempDir dir;
    const auto failure = moveFile((dir.path / "missing").string(), (dir.path / "b").string());
    ASSERT_TRUE(failure);
    // The message names the path that failed, and the destination is not created.
    EXPECT_NE(failure->find("missing"), std::string::npos) << *failure;
    EXPECT_FALSE(fs::exists(dir.path / "b"));
}

} // namespace
} // namespace kelvora::update::testing
