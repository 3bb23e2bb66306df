/*
 * Seeds discussion threads in the two demo workspaces, with timestamps relative to the current
 * clock. ThreadWriter looks up existing chats, messages and members, then writes each thread with
 * its participants and messages. It remembers the id of the last message it wrote, and checklist
 * attaches to that message. task and unread act on a thread id returned earlier. Each workspace
 * function calls thread first, then task, checklist and unread. seed_threads runs the legal
 * workspace first, so the business thread ids continue after the legal ones.
 */
#include "seed/demo_threads.h"

#include "core/tasks.h"

#include <chrono>

namespace seed {
using store::Db;
using Json = nlohmann::json;

namespace {

std::int64_t now_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Formats seconds since the epoch as a UTC ISO-8601 string with the milliseconds fixed at .000.
// The fixed width means two strings in this format compare as text in time order.
std::string iso_at(std::int64_t secs) {
    auto tp = std::chrono::system_clock::time_point(std::chrono::seconds(secs));
    auto t = std::chrono::system_clock::to_time_t(tp);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000Z", &tm);
    return buf;
}

constexpr std::int64_t kMinute = 60, kHour = 3600, kDay = 86400;

// One message of a thread: the key of its sender and its text.
struct Line {
    const char* who;  // key of the member map
    std::string text;
};

// Per-thread options. A designated initializer such as {.active_period_hours = 24} sets only the
// fields it names, and the rest keep these defaults.
struct Settings {
    std::int64_t active_period_hours = 72;
    std::int64_t slowmode_seconds = 0;
    bool allow_mentions = true;
};

// Holds references to the database and to the member map, so both must outlive the writer.
class ThreadWriter {
public:
    ThreadWriter(Db& db, std::int64_t workspace, const MemberIds& members)
        : db_(db), workspace_(workspace), members_(members) {}

    // Finds a chat in this workspace by its exact name. The row is dereferenced without a check,
    // so the chat must exist.
    std::int64_t chat(const std::string& name) {
        return (*db_.row("SELECT id FROM chats WHERE workspace_id = ? AND name = ?", {workspace_, name}))["id"]
            .get<std::int64_t>();
    }
    // A message of the parent, found by its text, to start a thread from.
    std::int64_t message(std::int64_t chat, const std::string& text) {
        return (*db_.row("SELECT id FROM messages WHERE chat_id = ? AND content = ? AND thread_id IS NULL", {chat, text}))["id"]
            .get<std::int64_t>();
    }
    // Returns the member id for a key; map::at throws std::out_of_range for an unknown key.
    std::int64_t id(const char* key) const { return members_.at(key); }

    // The thread, its notice in the parent, its participants and its messages `step` apart, ending at `end`.
    std::int64_t thread(std::int64_t chat, const std::string& name, const char* creator,
                        std::initializer_list<const char*> people, std::optional<std::int64_t> root,
                        const std::vector<Line>& lines, std::int64_t end, std::int64_t step, const Settings& settings = {}) {
        auto start = end - step * static_cast<std::int64_t>(lines.size()) - 10 * kMinute;
        auto next = db_.row("SELECT MAX(id) AS id FROM threads");
        // Assigns ids explicitly, above core::kThreadIdBase. An empty table gives a null MAX,
        // which counts as 0, so the first thread gets kThreadIdBase + 1 and each later thread gets
        // the current maximum plus one.
        auto id = std::max((*next)["id"].is_number_integer() ? (*next)["id"].get<std::int64_t>() : 0, core::kThreadIdBase) + 1;
        db_.exec("INSERT INTO threads (id, chat_id, root_message_id, title, status, slowmode_seconds, created_by_member_id, "
                 "created_at, updated_at, active_period_hours, allow_mentions) VALUES (?, ?, ?, ?, 'open', ?, ?, ?, ?, ?, ?)",
                 {id, chat, root ? store::Value(*root) : store::Value(nullptr), name, settings.slowmode_seconds,
                  this->id(creator), iso_at(start), iso_at(start), settings.active_period_hours,
                  static_cast<std::int64_t>(settings.allow_mentions)});
        // The creator's display name goes into the notice metadata, where the member and thread
        // ids are stored as strings.
        auto creator_name = db_.row("SELECT display_name FROM members WHERE id = ?", {this->id(creator)});
        // Timelines run by id, so the parent gets the notice only where it falls after its newest message.
        auto newest = db_.row("SELECT MAX(created_at) AS at FROM messages WHERE chat_id = ? AND thread_id IS NULL", {chat});
        // If the chat has no top-level messages, the timestamp is null and the notice is written
        // as well; the chat's last_message_at then moves to the thread's start.
        if (!(*newest)["at"].is_string() || (*newest)["at"].get<std::string>() < iso_at(start)) {
            db_.exec("UPDATE chats SET last_message_at = ?, updated_at = ? WHERE id = ?", {iso_at(start), iso_at(start), chat});
            db_.insert("INSERT INTO messages (chat_id, sender_member_id, content, kind, created_at, metadata) "
                   "VALUES (?, NULL, ?, 'system', ?, ?)",
                   {chat, name, iso_at(start),
                    Json{{"system_message_type", "THREAD_CREATED"},
                         {"actor_name", (*creator_name)["display_name"]},
                         {"actor_member_id", std::to_string(this->id(creator))},
                         {"new_value", name},
                         {"thread_id", std::to_string(id)}}
                        .dump()});
        }
        // OR IGNORE skips any row the table's constraints reject instead of aborting the seeding.
        for (auto key : people)
            db_.exec("INSERT OR IGNORE INTO thread_participants (thread_id, member_id, joined_at) VALUES (?, ?, ?)",
                     {id, this->id(key), iso_at(start)});
        auto at = start;
        for (const auto& line : lines) {
            at += step;
            // Each message is placed `step` after the one before. last_ ends on this thread's
            // newest message, which the read marks below and checklist both use.
            last_ = db_.insert("INSERT INTO messages (chat_id, thread_id, sender_member_id, content, kind, created_at) "
                               "VALUES (?, ?, ?, ?, 'text', ?)",
                               {chat, id, this->id(line.who), line.text, iso_at(at)});
        }
        db_.exec("UPDATE threads SET last_message_at = ? WHERE id = ?", {iso_at(at), id});
        // Everyone has read it all; `unread` below leaves the newest ones for some.
        db_.exec("UPDATE thread_participants SET last_read_message_id = ?, last_read_at = ? WHERE thread_id = ?",
                 {last_, iso_at(at), id});
        return id;
    }

    // The newest `count` messages of the thread stay unread for the member.
    void unread(std::int64_t thread, const char* key, int count) {
        // Fetches the count+1 newest ids and marks the oldest of them as read, leaving exactly
        // `count` newer messages unread. For example, count 2 on a three-message thread marks only
        // the first message read. A thread with `count` or fewer messages is left unchanged, and
        // only an existing participant row is updated.
        auto rows = db_.rows("SELECT id FROM messages WHERE thread_id = ? ORDER BY id DESC LIMIT ?", {thread, count + 1});
        if (static_cast<int>(rows.size()) <= count) return;
        db_.exec("UPDATE thread_participants SET last_read_message_id = ? WHERE thread_id = ? AND member_id = ?",
                 {rows.back()["id"], thread, id(key)});
    }

    std::int64_t task(std::int64_t thread, const std::string& name, const char* status, const char* owner,
                      std::initializer_list<const char*> assignees, const Json& case_id, std::int64_t at) {
        // The owner is also recorded as the creator. case_id is passed through as Json, so a chat
        // without a case passes null.
        core::NewTask t{.workspace_id = workspace_, .thread_id = thread, .case_id = case_id, .name = name,
                       .owner = id(owner), .creator = id(owner), .status = status, .created_at = iso_at(at)};
        for (auto key : assignees) t.assignees.push_back(id(key));
        return core::create_task(db_, t);
    }

    // A checklist on the newest message of the thread: (title, done) pairs.
    void checklist(std::int64_t task, const std::vector<std::pair<std::string, bool>>& items, std::int64_t at) {
        // Every item starts as not moved. The checklist attaches to last_, so it must follow its
        // own thread with no other thread() call in between.
        Json list = Json::array();
        for (const auto& [title, done] : items) list.push_back({{"title", title}, {"is_completed", done}, {"is_moved", false}});
        core::add_message_checklist(db_, task, last_, list, iso_at(at));
    }

private:
    Db& db_;
    std::int64_t workspace_;
    const MemberIds& members_;
    std::int64_t last_ = 0;
};

// Builds the threads of the legal workspace. The named chats, the consultation question and the
// member keys must already exist, because every lookup dereferences its result.
void legal_threads(Db& db, std::int64_t ws, const MemberIds& ids) {
    ThreadWriter w(db, ws, ids);
    const auto now = now_secs();
    auto nour_case = w.chat("قضية شركة النور ضد مؤسسة الأفق");
    // Reads case_id as Json, so a chat without a case yields null and the task gets no case.
    auto case_id = (*db.row("SELECT case_id FROM chats WHERE id = ?", {nour_case}))["case_id"];
    auto memo = w.thread(nour_case, "إعداد مذكرة الدفاع", "owner", {"owner", "member", "mohammed"}, std::nullopt,
                         {{"owner", "نحتاج المذكرة النهائية قبل الجلسة القادمة"},
                          {"mohammed", "بدأت بالرد على دفوع الخصم"},
                          {"member", "المستندات المطلوبة للمذكرة:"}},
                         now - 2 * kHour, 20 * kMinute);
    // The task is dated a day back, before the thread's first message at 2h50m ago.
    auto memo_task = w.task(memo, "إعداد مذكرة الدفاع", "in_progress", "owner", {"member", "mohammed"}, case_id, now - kDay);
    w.checklist(memo_task, {{"العقد الأصلي", true}, {"صور المستودع", true}, {"تقرير الخبير", false}, {"محضر الجلسة الأولى", false}},
                now - 2 * kHour);
    // Leaves only the newest of the three messages unread for the owner.
    w.unread(memo, "owner", 1);
    w.thread(nour_case, "التواصل مع الخبير", "member", {"member", "mohammed"}, std::nullopt,
             {{"member", "الخبير طلب زيارة ثانية للمستودع"}, {"mohammed", "سأنسق الموعد مع الموكل"}}, now - 5 * kHour,
             30 * kMinute);

    auto labour = w.chat("قضية عمالية - أحمد العمري");
    auto labour_case = (*db.row("SELECT case_id FROM chats WHERE id = ?", {labour}))["case_id"];
    auto dues = w.thread(labour, "حساب مستحقات نهاية الخدمة", "noura", {"noura", "faisal", "owner"}, std::nullopt,
                         {{"noura", "أرجو حساب المستحقات وفق آخر راتب"}, {"faisal", "خطوات الحساب:"}}, now - 6 * kHour,
                         15 * kMinute);
    auto dues_task = w.task(dues, "حساب مستحقات نهاية الخدمة", "todo", "noura", {"faisal"}, labour_case, now - kDay);
    w.checklist(dues_task, {{"جمع كشوف الرواتب", true}, {"احتساب مدة الخدمة", false}, {"مراجعة نظام العمل", false}},
                now - 6 * kHour);

    // Started from a question in the consultations group.
    auto consult = w.chat("الاستشارات القانونية");
    auto question = w.message(consult, "استشارة: هل يحق للموظف الاستقالة أثناء فترة التجربة؟");
    auto trial = w.thread(consult, "فترة التجربة", "noura", {"noura", "member", "mohammed", "owner"}, question,
                          {{"noura", "المادة 53 من نظام العمل تنظم فترة التجربة"},
                           {"member", "وماذا لو مُددت فترة التجربة باتفاق مكتوب؟"},
                           {"mohammed", "يجوز التمديد بشرط ألا يتجاوز مجموعها 180 يوماً"}},
                          now - 20 * kHour, 40 * kMinute);
    // Leaves the last two of the three messages unread for the owner.
    w.unread(trial, "owner", 2);

    auto general = w.chat("الفريق العام");
    w.thread(general, "ترتيبات دوام رمضان", "owner", {"owner", "noura", "reem", "member"}, std::nullopt,
             {{"owner", "نقترح الدوام من العاشرة حتى الرابعة"}, {"reem", "سأعمم الجدول بعد الاعتماد"}}, now - 3 * kHour,
             25 * kMinute);
    // Idle for ten days with a one-day period: listed under "all threads" only.
    w.thread(general, "حفل نهاية العام", "noura", {"noura", "reem"}, std::nullopt,
             {{"noura", "نقترح حجز القاعة يوم الخميس"}, {"reem", "تم التواصل مع الفندق"}}, now - 10 * kDay, kHour,
             {.active_period_hours = 24});
    // One message a minute, and only the creator and managers bring new people in.
    w.thread(w.chat("أخبار المحاكم"), "تنبيهات الجلسات", "owner", {"owner", "member", "mohammed", "noura"}, std::nullopt,
             {{"owner", "تُنشر هنا مواعيد الجلسات فقط، رسالة واحدة في الدقيقة"},
              {"mohammed", "جلسة قضية النور يوم الأحد الساعة التاسعة"}},
             now - 90 * kMinute, 10 * kMinute, {.active_period_hours = 168, .slowmode_seconds = 60, .allow_mentions = false});
}

// Builds the threads of the business workspace, with the same lookup requirements as the legal
// side.
void business_threads(Db& db, std::int64_t ws, const MemberIds& ids) {
    ThreadWriter w(db, ws, ids);
    const auto now = now_secs();
    auto atlas = w.chat("Atlas ERP rollout");
    auto project = (*db.row("SELECT case_id FROM chats WHERE id = ?", {atlas}))["case_id"];
    auto migration = w.thread(atlas, "Data migration", "emily", {"emily", "james", "owner"}, std::nullopt,
                              {{"emily", "Let's track the migration steps here"}, {"james", "Steps for the dry run:"}},
                              now - 4 * kHour, 30 * kMinute);
    auto task = w.task(migration, "Data migration", "in_progress", "emily", {"james"}, project, now - 2 * kDay);
    w.checklist(task, {{"Export legacy customers", true}, {"Map product codes", false}, {"Run the dry run", false}},
                now - 4 * kHour);
    w.unread(migration, "owner", 1);
    auto general = w.chat("General");
    // Started from the group's newest message.
    auto kickoff = (*db.row("SELECT id FROM messages WHERE chat_id = ? AND thread_id IS NULL AND kind = 'text' "
                            "ORDER BY id DESC LIMIT 1",
                            {general}))["id"]
                       .get<std::int64_t>();
    // The thread starts at now - 8h50m, so the notice appears in the group only if its newest
    // top-level message is older than that.
    w.thread(general, "Office move", "emily", {"emily", "owner", "hannah"}, kickoff,
             {{"emily", "Movers come on the 14th"}, {"hannah", "I'll label the warehouse boxes"}}, now - 8 * kHour,
             20 * kMinute);
    // Idle for five days against a 24-hour active period.
    w.thread(w.chat("Random"), "Friday lunch", "james", {"james", "omar", "layla"}, std::nullopt,
             {{"james", "Pizza or sushi?"}, {"omar", "Pizza!"}}, now - 5 * kDay, 30 * kMinute, {.active_period_hours = 24});
}

}  // namespace

void seed_threads(Db& db, std::int64_t legal, const MemberIds& legal_members, std::int64_t business,
                  const MemberIds& business_members) {
    // The legal workspace runs first, so its threads take the lower ids.
    legal_threads(db, legal, legal_members);
    business_threads(db, business, business_members);
}

}  // namespace seed
