// The conversation store on the seeded demo: what every demo account finds,
// the files behind the attachments, and counters that follow read positions.
#include "api/chat_events.h"
#include "api/chat_records.h"
#include "core/file_store.h"
#include "core/crypto.h"
#include "seed/demo.h"
#include "seed/demo_chats.h"
#include "store/schema.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class ChatStore : public testing::Test {
protected:
    static void SetUpTestSuite() {
        core::crypto_init();
        config_ = new Config();
        config_->data_dir = fs::temp_directory_path() / ("kelvora-chat-store-" + std::to_string(::getpid()));
        fs::remove_all(config_->data_dir);
        fs::create_directories(config_->data_dir);
        db_ = new store::Db((config_->data_dir / "db.sqlite3").string());
        store::migrate(*db_);
        seed::seed_demo(*db_, *config_);
    }
    static void TearDownTestSuite() {
        delete db_;
        fs::remove_all(config_->data_dir);
        delete config_;
    }
    static std::int64_t member(const char* email, const char* workspace_type) {
        return (*db_->row("SELECT m.id FROM members m JOIN users u ON u.id = m.user_id JOIN workspaces w "
                          "ON w.id = m.workspace_id WHERE u.email = ? AND w.type = ?",
                          {email, workspace_type}))["id"]
            .get<std::int64_t>();
    }
    static Json counters(api::Services& s, std::int64_t member_id) {
        auto ws = (*db_->row("SELECT workspace_id FROM members WHERE id = ?", {member_id}))["workspace_id"];
        Json session;
        api::add_unread_counters(s, ws.get<std::int64_t>(), member_id, session);
        return session;
    }
    static std::int64_t total(const Json& group) {
        std::int64_t n = 0;
        for (const auto& [k, v] : group.items()) n += v.get<std::int64_t>();
        return n;
    }

    static inline Config* config_ = nullptr;
    static inline store::Db* db_ = nullptr;
};

TEST_F(ChatStore, EveryDemoAccountHasUnreadMessagesAndSharedConversations) {
    api::Services s{*db_, *config_};
    for (const auto& m : db_->rows("SELECT id FROM members"))
        EXPECT_GT(total(counters(s, m["id"].get<std::int64_t>())["unread_chats"]), 0) << "member " << m["id"];
    auto shared = db_->rows("SELECT a.chat_id FROM chat_participants a JOIN chat_participants b ON b.chat_id = a.chat_id "
                            "WHERE a.member_id = ? AND b.member_id = ?",
                            {member("owner@demo.test", "legal"), member("member@demo.test", "legal")});
    EXPECT_GE(shared.size(), 5u);  // private, groups and cases
}

TEST_F(ChatStore, LongConversationAndEveryKindOfContentAreThere) {
    auto longest = db_->row("SELECT chat_id, COUNT(*) AS n FROM messages GROUP BY chat_id ORDER BY n DESC LIMIT 1");
    EXPECT_GE((*longest)["n"].get<std::int64_t>(), seed::kLongHistory);
    auto days = db_->row("SELECT COUNT(DISTINCT substr(created_at, 1, 10)) AS d FROM messages WHERE chat_id = ?",
                         {(*longest)["chat_id"]});
    EXPECT_GT((*days)["d"].get<std::int64_t>(), 30);
    for (const char* check : {"SELECT COUNT(*) AS n FROM messages WHERE reply_to_id IS NOT NULL",
                              "SELECT COUNT(*) AS n FROM messages WHERE forwarded_from_id IS NOT NULL",
                              "SELECT COUNT(*) AS n FROM messages WHERE kind = 'system'",
                              "SELECT COUNT(*) AS n FROM messages WHERE mention_everyone = 1",
                              "SELECT COUNT(*) AS n FROM messages WHERE content LIKE '%data-mention-type=\"chatRole\"%'",
                              "SELECT COUNT(*) AS n FROM message_reactions",
                              "SELECT COUNT(*) AS n FROM files WHERE mime_type = 'image/png'",
                              "SELECT COUNT(*) AS n FROM files WHERE mime_type = 'application/pdf'",
                              "SELECT COUNT(*) AS n FROM files WHERE mime_type = 'text/plain'",
                              "SELECT COUNT(*) AS n FROM chats WHERE type = 'group' AND is_private = 1",
                              "SELECT COUNT(*) AS n FROM chats WHERE type = 'case'"})
        EXPECT_GT((*db_->row(check))["n"].get<std::int64_t>(), 0) << check;
}

TEST_F(ChatStore, SeededFilesExistWithTheirRecordedSize) {
    auto files = db_->rows("SELECT token, size, mime_type FROM files");
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        auto path = core::stored_file_path(config_->data_dir, f["token"].get<std::string>());
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), f["size"].get<std::int64_t>());
    }
}

TEST_F(ChatStore, CountersFollowTheReadPositionForwardOnly) {
    api::Services s{*db_, *config_};
    auto me = member("member@demo.test", "legal");
    auto chat = db_->row("SELECT c.id FROM chats c JOIN chat_participants p ON p.chat_id = c.id AND p.member_id = ? "
                         "WHERE c.type = 'group' AND EXISTS (SELECT 1 FROM messages m WHERE m.chat_id = c.id "
                         "AND m.id > COALESCE(p.last_read_message_id, 0) AND m.sender_member_id <> p.member_id) LIMIT 1",
                         {me});
    ASSERT_TRUE(chat);
    auto chat_id = (*chat)["id"].get<std::int64_t>();
    auto before = counters(s, me)["unread_chats"]["unread_group_chats"].get<std::int64_t>();
    auto unread_here = db_->row("SELECT COUNT(*) AS n FROM messages m JOIN chat_participants p ON p.chat_id = m.chat_id "
                                "AND p.member_id = ? WHERE m.chat_id = ? AND m.id > COALESCE(p.last_read_message_id, 0) "
                                "AND m.thread_id IS NULL AND m.kind <> 'system' AND m.sender_member_id <> ?",
                                {me, chat_id, me});
    auto newest = (*db_->row("SELECT MAX(id) AS id FROM messages WHERE chat_id = ? AND thread_id IS NULL", {chat_id}))["id"]
                      .get<std::int64_t>();
    auto mark = api::mark_read(s, chat_id, me, newest);
    EXPECT_EQ(static_cast<std::int64_t>(mark.message_ids.size()), (*unread_here)["n"].get<std::int64_t>());
    EXPECT_EQ(counters(s, me)["unread_chats"]["unread_group_chats"].get<std::int64_t>(),
              before - (*unread_here)["n"].get<std::int64_t>());
    EXPECT_TRUE(api::mark_read(s, chat_id, me, newest - 10).message_ids.empty());  // never backwards
}

TEST_F(ChatStore, GeneratedMessagesAreAppendedNewestLast) {
    auto chat = (*db_->row("SELECT id FROM chats WHERE type = 'private' LIMIT 1"))["id"].get<std::int64_t>();
    auto before = (*db_->row("SELECT COUNT(*) AS n, MAX(id) AS id FROM messages WHERE chat_id = ?", {chat}));
    EXPECT_EQ(seed::generate_messages(*db_, chat, 250), 250);
    auto after = (*db_->row("SELECT COUNT(*) AS n FROM messages WHERE chat_id = ?", {chat}))["n"].get<std::int64_t>();
    EXPECT_EQ(after, before["n"].get<std::int64_t>() + 250);
    auto order = db_->row("SELECT COUNT(*) AS n FROM messages a JOIN messages b ON b.chat_id = a.chat_id AND b.id = a.id + 1 "
                          "WHERE a.chat_id = ? AND b.created_at < a.created_at",
                          {chat});
    EXPECT_EQ((*order)["n"].get<std::int64_t>(), 0) << "times grow with ids";
    EXPECT_EQ(seed::generate_messages(*db_, 999999, 5), 0);
}

}  // namespace
