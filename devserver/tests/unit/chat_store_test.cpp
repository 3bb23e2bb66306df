// The conversation store on the seeded demo: what every demo account finds,
// the files behind the attachments, and counters that follow read positions.
#include "api/chat_events.h"
#include "api/chat_records.h"
#include "core/create_chat.h"
#include "core/file_store.h"
#include "seed/demo_chats.h"

#include "seeded_demo.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Fixture over the shared store seeded by SeededDemo; its helpers find members by SQL and read the
// unread counters the API adds to a session answer.
class ChatStore : public SeededDemo {
protected:
    // Returns the member id of the user with this email in a workspace of this type. The row is
    // dereferenced without a check, so the pair must exist.
    static std::int64_t member(const char* email, const char* workspace_type) {
        return (*db_->row("SELECT m.id FROM members m JOIN users u ON u.id = m.user_id JOIN workspaces w "
                          "ON w.id = m.workspace_id WHERE u.email = ? AND w.type = ?",
                          {email, workspace_type}))["id"]
            .get<std::int64_t>();
    }
    // Finds the member's workspace, then lets add_unread_counters fill an empty object. The whole
    // object is returned so tests can read its "unread_chats" and "unread_mentions" groups.
    static Json counters(api::Services& s, std::int64_t member_id) {
        auto ws = (*db_->row("SELECT workspace_id FROM members WHERE id = ?", {member_id}))["workspace_id"];
        Json session;
        api::add_unread_counters(s, ws.get<std::int64_t>(), member_id, session);
        return session;
    }
    // Sums every value of one counter group; for example {1, 3, 0} gives 4, and an empty group
    // gives 0.
    static std::int64_t total(const Json& group) {
        std::int64_t n = 0;
        for (const auto& [k, v] : group.items()) n += v.get<std::int64_t>();
        return n;
    }
};

// Every account whose email ends in @demo.test must see at least one unread conversation. The two
// legal-office demo accounts must share at least five conversations.
TEST_F(ChatStore, EveryDemoAccountHasUnreadMessagesAndSharedConversations) {
    api::Services s{*db_, *config_};
    // The demo's own accounts: other tests add offices of their own.
    for (const auto& m : db_->rows("SELECT m.id FROM members m JOIN users u ON u.id = m.user_id "
                                   "WHERE u.email LIKE '%@demo.test'"))
        EXPECT_GT(total(counters(s, m["id"].get<std::int64_t>())["unread_chats"]), 0) << "member " << m["id"];
    // Self-join on chat_participants, giving one row for each conversation in which both members
    // take part.
    auto shared = db_->rows("SELECT a.chat_id FROM chat_participants a JOIN chat_participants b ON b.chat_id = a.chat_id "
                            "WHERE a.member_id = ? AND b.member_id = ?",
                            {member("owner@demo.test", "legal"), member("member@demo.test", "legal")});
    EXPECT_GE(shared.size(), 5u);  // private, groups and cases
}

TEST_F(ChatStore, LongConversationAndEveryKindOfContentAreThere) {
    // Finds the conversation with the most messages; its count must reach the seed's long-history
    // length.
    auto longest = db_->row("SELECT chat_id, COUNT(*) AS n FROM messages GROUP BY chat_id ORDER BY n DESC LIMIT 1");
    EXPECT_GE((*longest)["n"].get<std::int64_t>(), seed::kLongHistory);
    // The first ten characters of an ISO timestamp are its date, so this counts the distinct days
    // the long history spans.
    auto days = db_->row("SELECT COUNT(DISTINCT substr(created_at, 1, 10)) AS d FROM messages WHERE chat_id = ?",
                         {(*longest)["chat_id"]});
    EXPECT_GT((*days)["d"].get<std::int64_t>(), 30);
    // Each query counts one kind of content: replies, forwards, system messages,
    // everyone-mentions, role mentions in HTML, reactions, each attachment type, private groups
    // and cases. Every count must be above zero, and a failing query is printed.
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

// Each files row must have a file at the path stored_file_path builds from data_dir and the row's
// token, and that file must have the byte size the row records.
TEST_F(ChatStore, SeededFilesExistWithTheirRecordedSize) {
    auto files = db_->rows("SELECT token, size, mime_type FROM files");
    // Without this check, an empty table would let the loop below pass with nothing checked.
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        auto path = core::stored_file_path(config_->data_dir, f["token"].get<std::string>());
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(path)), f["size"].get<std::int64_t>());
    }
}

// A group conversation of two members in an office of its own, so the counts are
// literals: of the six messages only two are unread for `me`, one of them naming me.
struct SmallOffice {
    // Member id of the reader whose counters the test checks.
    std::int64_t me = 0;
    std::int64_t chat = 0;
    std::int64_t first_unread = 0;  // a plain message of the other member
    std::int64_t mention = 0;       // the newest: names me
};

// The tag names the workspace, its domain and the chat, and it is part of the users' emails. The
// other member creates a group with both members, then adds a thread and six messages, all stamped
// with the same `now`. Only first_unread and mention are unread for me: the rest are a system
// message, my own message, a thread message and a deleted message.
SmallOffice small_office(store::Db& db, const std::string& tag) {
    const auto now = store::now_iso();
    auto ws = db.insert("INSERT INTO workspaces (name, domain, type, created_at) VALUES (?, ?, 'legal', ?)",
                        {tag, tag + ".test", now});
    auto member = [&](const std::string& who) {
        auto user = db.insert("INSERT INTO users (email, name, created_at) VALUES (?, ?, ?)",
                              {who + "@" + tag + ".test", who, now});
        return db.insert("INSERT INTO members (workspace_id, user_id, display_name, created_at) VALUES (?, ?, ?, ?)",
                         {ws, user, who, now});
    };
    SmallOffice o;
    o.me = member("me");
    auto other = member("other");
    o.chat = core::create_chat(db, {.workspace_id = ws,
                                    .type = core::ChatType::Group,
                                    .name = tag,
                                    .creator = other,
                                    .members = {o.me, other},
                                    .created_at = now});
    auto thread = db.insert("INSERT INTO threads (chat_id, title, created_by_member_id, created_at) VALUES (?, ?, ?, ?)",
                            {o.chat, "side", other, now});
    // Inserts one message with content 'x' at time `now`. A nullptr thread_id means it is in no
    // thread, and a nullptr deleted means it is not deleted.
    auto say = [&](std::int64_t from, const char* kind, store::Value thread_id, store::Value deleted) {
        return db.insert("INSERT INTO messages (chat_id, thread_id, sender_member_id, content, kind, created_at, deleted_at) "
                         "VALUES (?, ?, ?, 'x', ?, ?, ?)",
                         {o.chat, thread_id, from, kind, now, deleted});
    };
    o.first_unread = say(other, "text", nullptr, nullptr);
    say(other, "system", nullptr, nullptr);             // a system message
    say(o.me, "text", nullptr, nullptr);                // my own
    say(other, "text", thread, nullptr);                // in a thread I do not follow
    // This message has a mention row for me but is deleted, so it must count neither as unread nor
    // as a mention.
    auto gone = say(other, "text", nullptr, now);       // deleted, and it named me
    db.exec("INSERT INTO message_mentions (message_id, member_id) VALUES (?, ?)", {gone, o.me});
    // Inserted last, so it has the highest id, and reading it moves the read position past every
    // message.
    o.mention = say(other, "text", nullptr, nullptr);
    db.exec("INSERT INTO message_mentions (message_id, member_id) VALUES (?, ?)", {o.mention, o.me});
    return o;
}

// Traces the counts. At first there are 2 unread and 1 mention. After reading first_unread, 1 and
// 1 remain because the mention is still ahead. After reading the mention, both are 0. Reading
// first_unread again returns no ids and changes nothing.
TEST_F(ChatStore, CountersCountOthersLiveMessagesOfTheConversationAndFollowTheReadPositionForwardOnly) {
    api::Services s{*db_, *config_};
    auto o = small_office(*db_, "counters");
    // Only the group entries vary because the office has one group conversation; the private and
    // case entries stay 0.
    auto expect = [&](std::int64_t unread, std::int64_t mentions) {
        auto c = counters(s, o.me);
        EXPECT_EQ(c["unread_chats"], Json({{"unread_private_chats", 0}, {"unread_group_chats", unread},
                                            {"unread_group_cases", 0}}));
        EXPECT_EQ(c["unread_mentions"], Json({{"unread_private_mentions", 0}, {"unread_group_mentions", mentions},
                                              {"unread_group_case_mentions", 0}}));
    };
    expect(2, 1);
    // mark_read returns the newly read ids that count. Only first_unread is returned here, because
    // the system, own, thread and deleted messages do not count.
    EXPECT_EQ(api::mark_read(s, o.chat, o.me, o.first_unread).message_ids, std::vector<std::int64_t>{o.first_unread});
    expect(1, 1);
    EXPECT_EQ(api::mark_read(s, o.chat, o.me, o.mention).message_ids, std::vector<std::int64_t>{o.mention});
    expect(0, 0);
    // first_unread is behind the current read position, so no ids come back and the counters stay
    // at zero.
    EXPECT_TRUE(api::mark_read(s, o.chat, o.me, o.first_unread).message_ids.empty());  // never backwards
    expect(0, 0);
}

TEST_F(ChatStore, GeneratedMessagesAreAppendedNewestLast) {
    auto chat = (*db_->row("SELECT id FROM chats WHERE type = 'private' LIMIT 1"))["id"].get<std::int64_t>();
    // The count is taken first, so the check holds however many messages the seed already put in
    // this chat.
    auto before = (*db_->row("SELECT COUNT(*) AS n, MAX(id) AS id FROM messages WHERE chat_id = ?", {chat}));
    EXPECT_EQ(seed::generate_messages(*db_, chat, 250), 250);
    auto after = (*db_->row("SELECT COUNT(*) AS n FROM messages WHERE chat_id = ?", {chat}))["n"].get<std::int64_t>();
    EXPECT_EQ(after, before["n"].get<std::int64_t>() + 250);
    // Pairs each message with the message of the next id in the same chat and counts pairs whose
    // time goes down. A count of 0 means created_at never decreases as ids grow.
    auto order = db_->row("SELECT COUNT(*) AS n FROM messages a JOIN messages b ON b.chat_id = a.chat_id AND b.id = a.id + 1 "
                          "WHERE a.chat_id = ? AND b.created_at < a.created_at",
                          {chat});
    EXPECT_EQ((*order)["n"].get<std::int64_t>(), 0) << "times grow with ids";
    // No messages are made for an id with no conversation, and the call returns 0.
    EXPECT_EQ(seed::generate_messages(*db_, 999999, 5), 0);
}

}  // namespace
