/*
 * Runs store::Db and the schema against a fresh SQLite file per test, covering migrations, bound
 * parameters, transaction rollback, insert ids under concurrent use, demo seeding and ISO time
 * parsing. Each test gets its own migrated database in a temporary folder that TearDown deletes.
 */
#include "seed/demo.h"
#include "store/db.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class StoreTest : public testing::Test {
protected:
    // The folder name joins the process id and the test name, so separate processes and separate
    // tests never share a file; remove_all first clears whatever an earlier run left behind.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelvora-store-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        db_ = std::make_unique<store::Db>((dir_ / "db.sqlite3").string());
        store::migrate(*db_);
    }
    void TearDown() override {
        // The connection is closed before its files are deleted.
        db_.reset();
        fs::remove_all(dir_);
    }
    // The table name is pasted into the SQL, so only literal names from these tests go here.
    std::int64_t count(const std::string& table) {
        return (*db_->row("SELECT COUNT(*) AS n FROM " + table))["n"].get<std::int64_t>();
    }

    fs::path dir_;
    std::unique_ptr<store::Db> db_;
};

TEST_F(StoreTest, MigratesOnceAndInWalMode) {
    EXPECT_EQ(store::schema_version(*db_), store::newest_schema_version());
    store::migrate(*db_);  // a second run changes nothing
    EXPECT_EQ(store::schema_version(*db_), store::newest_schema_version());
    EXPECT_EQ((*db_->row("PRAGMA journal_mode"))["journal_mode"], "wal");
    for (const char* table : {"chats", "messages", "threads", "sms_messages", "channels", "channel_conversations", "tasks",
                              "task_assignees", "checklist_groups", "checklist_items"})
        EXPECT_TRUE(db_->row("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {table})) << table;
}

TEST_F(StoreTest, BoundTextIsStoredVerbatim) {
    // Quote, semicolon and comment markers plus a multibyte tail: bound as a parameter, the text
    // must come back byte for byte, with the table intact.
    const std::string hostile = "x'); DROP TABLE users; --\xd9\x85";
    db_->exec("INSERT INTO users (email, name, created_at) VALUES (?, ?, ?)", {"a@b.c", hostile, store::now_iso()});
    auto row = db_->row("SELECT name FROM users WHERE email = ?", {"A@B.C"});  // e-mail compares without case
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)["name"], hostile);
    EXPECT_EQ(count("users"), 1);
}

TEST_F(StoreTest, TransactionRollsBackWhenUnwound) {
    try {
        // The second insert repeats the e-mail and throws DbError before commit(), so leaving tx's
        // scope undoes the first insert as well: zero rows, not one.
        store::Db::Transaction tx(*db_);
        db_->exec("INSERT INTO users (email, created_at) VALUES (?, ?)", {"a@b.c", store::now_iso()});
        db_->exec("INSERT INTO users (email, created_at) VALUES (?, ?)", {"a@b.c", store::now_iso()});  // unique
        tx.commit();
    } catch (const store::DbError&) {
    }
    EXPECT_EQ(count("users"), 0);
}

// Threads share the connection, as the server's I/O threads do: each insert answers the id of
// its own row, never the row another thread inserted meanwhile.
TEST_F(StoreTest, InsertAnswersItsOwnRowsIdUnderContention) {
    // 4 threads times 200 inserts, so 800 rows are expected at the end.
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                auto email = "t" + std::to_string(t) + "-" + std::to_string(i) + "@insert.test";
                auto id = db_->insert("INSERT INTO users (email, created_at) VALUES (?, ?)", {email, store::now_iso()});
                auto row = db_->row("SELECT email FROM users WHERE id = ?", {id});
                // Each thread reads back its own id and compares the e-mail; a mismatch is counted
                // rather than failing inside the thread.
                if (!row || (*row)["email"] != email) ++wrong;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(count("users"), kThreads * kEach);
}

TEST_F(StoreTest, InsertThatInsertsNothingAnswersZero) {
    auto id = db_->insert("INSERT INTO users (email, created_at) VALUES (?, ?)", {"a@b.c", store::now_iso()});
    EXPECT_GT(id, 0);
    // OR IGNORE drops the duplicate e-mail, and insert then answers 0 rather than an earlier row's
    // id.
    EXPECT_EQ(db_->insert("INSERT OR IGNORE INTO users (email, created_at) VALUES (?, ?)", {"a@b.c", store::now_iso()}), 0);
}

TEST_F(StoreTest, DemoSeedsOnceAndResets) {
    Config config;
    seed::seed_demo(*db_, config);
    // The demo holds 2 workspaces and 13 users.
    EXPECT_EQ(count("workspaces"), 2);
    EXPECT_EQ(count("users"), 13);
    seed::seed_demo(*db_, config);  // a store with accounts is left alone
    EXPECT_EQ(count("users"), 13);
    // The seeded leave requests cover three distinct statuses; after they are deleted,
    // reset_to_demo brings back all 8.
    auto statuses = db_->rows("SELECT DISTINCT status FROM leave_requests ORDER BY status");
    EXPECT_EQ(statuses.size(), 3u);
    db_->exec("DELETE FROM leave_requests");
    seed::reset_to_demo(*db_, config);
    EXPECT_EQ(count("leave_requests"), 8);
    // The demo owner account is an owning member of two workspaces.
    auto owner = db_->rows(
        "SELECT w.type FROM members m JOIN users u ON u.id = m.user_id JOIN workspaces w ON w.id = m.workspace_id "
        "WHERE u.email = 'owner@demo.test' AND m.is_owner = 1");
    EXPECT_EQ(owner.size(), 2u);
}

TEST(IsoTime, RoundTrips) {
    auto text = store::now_iso();
    auto parsed = store::parse_iso(text);
    auto delta = std::chrono::system_clock::now() - parsed;
    EXPECT_LT(std::chrono::abs(delta), std::chrono::seconds(2));
    // Text that does not parse yields the default time point, the clock's epoch, rather than
    // throwing.
    EXPECT_EQ(store::parse_iso("garbage"), std::chrono::system_clock::time_point{});
}

}  // namespace
