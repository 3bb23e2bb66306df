// The demo's threads in the store: ids apart from conversation ids, the
// inactivity rule over the seeded threads, and task threads whose checklist
// items hang off their own thread's messages.
#include "api/thread_records.h"

#include "seeded_demo.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

// Helpers look threads up by title, and a title must name a seeded thread for the lookup to yield
// a row; thread returns the JSON built by api::thread_row.
class ThreadStore : public SeededDemo {
protected:
    static Json thread(const std::string& name) { return *api::thread_row(services(), id_of(name)); }
    static std::int64_t id_of(const std::string& name) {
        return (*db_->row("SELECT id FROM threads WHERE title = ?", {name}))["id"].get<std::int64_t>();
    }
};

TEST_F(ThreadStore, ThreadIdsNeverMeetConversationIds) {
    // A join on equal ids counts threads that share an id with a chat; the seed must leave none,
    // and every thread id lies above api::kThreadIdBase.
    auto clash = db_->row("SELECT COUNT(*) AS n FROM threads t JOIN chats c ON c.id = t.id");
    EXPECT_EQ((*clash)["n"], 0);
    auto low = db_->row("SELECT MIN(id) AS id FROM threads");
    EXPECT_GT((*low)["id"].get<std::int64_t>(), api::kThreadIdBase);
}

TEST_F(ThreadStore, SeededThreadsFollowTheInactivityRule) {
    const auto now = std::chrono::system_clock::now();
    struct {
        const char* name;
        bool active;
    } cases[] = {{"إعداد مذكرة الدفاع", true}, {"تنبيهات الجلسات", true}, {"حفل نهاية العام", false},
                 {"Data migration", true},      {"Friday lunch", false}};
    for (const auto& c : cases) {
        auto t = thread(c.name);
        // The rule gets the inputs a caller would use: a closed flag from status, the last
        // activity from api::thread_activity parsed as ISO text, and the thread's own period in
        // hours.
        EXPECT_EQ(rules::thread_is_active(t["status"] == "closed", store::parse_iso(api::thread_activity(t)),
                                          t["active_period_hours"].get<std::int64_t>(), now),
                  c.active)
            << c.name;
    }
    // This seeded thread has a 60-second slowmode and mentions turned off, stored as 0.
    EXPECT_EQ(thread("تنبيهات الجلسات")["slowmode_seconds"], 60);
    EXPECT_EQ(thread("تنبيهات الجلسات")["allow_mentions"], 0);
}

TEST_F(ThreadStore, ChecklistItemsLiveOnTheirTaskThreadsMessages) {
    // IS NOT also counts a message whose thread_id is NULL while the task has a thread, so an item
    // on a message outside any thread is stray too.
    auto stray = db_->row(
        "SELECT COUNT(*) AS n FROM checklist_items i JOIN checklist_groups g ON g.id = i.group_id "
        "JOIN tasks t ON t.id = g.task_id JOIN messages m ON m.id = i.message_id WHERE m.thread_id IS NOT t.thread_id");
    EXPECT_EQ((*stray)["n"], 0);
    // Each of these three task threads carries at least three checklist items.
    for (const char* name : {"إعداد مذكرة الدفاع", "حساب مستحقات نهاية الخدمة", "Data migration"}) {
        auto items = db_->row("SELECT COUNT(*) AS n FROM checklist_items i JOIN checklist_groups g ON g.id = i.group_id "
                              "JOIN tasks t ON t.id = g.task_id WHERE t.thread_id = ?",
                              {id_of(name)});
        EXPECT_GE((*items)["n"].get<std::int64_t>(), 3) << name;
    }
}

TEST_F(ThreadStore, ThreadStartedFromAMessageIsLinkedBothWays) {
    // The root message stays in its chat with a null thread_id, yet thread_of_message still finds
    // the thread from it; the JSON gives the title under name.
    auto t = thread("فترة التجربة");
    ASSERT_TRUE(t["root_message_id"].is_number_integer());
    auto linked = api::thread_of_message(services(), t["root_message_id"].get<std::int64_t>());
    EXPECT_EQ(linked["name"], "فترة التجربة");
    auto root = db_->row("SELECT chat_id, thread_id FROM messages WHERE id = ?", {t["root_message_id"]});
    EXPECT_EQ((*root)["chat_id"], t["chat_id"]);
    EXPECT_TRUE((*root)["thread_id"].is_null());
}

}  // namespace
