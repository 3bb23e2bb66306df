/*
 * Seeds the SMS feature of the legal workspace. It creates task workflows, settings that point SMS
 * tasks at the court workflow, one linked phone, category groups of members, senders, and the
 * inbox history. Afterwards it links the first TASK message to a new task and the first CASE
 * message to a case. Senders are found or created by name, so the three linked senders must be
 * written before the history loop reuses them. The history is inserted in array order, so ids grow
 * as entries get newer.
 */
#include "seed/demo_sms.h"

#include "core/tasks.h"

namespace seed {
using store::Db;

namespace {

// One inbox entry: minutes_ago places it relative to the seeding time, and read adds a read row
// for every member in the map.
struct DemoSms {
    const char* sender;
    const char* text;
    const char* category;
    int minutes_ago;
    bool read;
};

// Oldest first; times are minutes before the seed.
const DemoSms kHistory[] = {
    {"محكمة الرياض العامة", "محكمة الرياض العامة: تم قيد الدعوى رقم 4410238 لدى الدائرة التجارية الثالثة.", "CASE", 7200, true},
    {"Absher", "Your verification code is 482913. Do not share it with anyone.", "CODE_OTP", 6000, true},
    {"وزارة العدل - ناجز", "ناجز: موعد جلسة القضية رقم 4410238 يوم الأحد 14/06 الساعة 09:30 في الدائرة التجارية الثالثة.", "APPOINTMENT", 5000, true},
    {"STC", "عرض خاص: ضاعف باقتك لمدة شهر عند التجديد اليوم.", "UNCLASSIFIED", 4300, true},
    {"وزارة العدل - ناجز", "ناجز: يرجى تقديم مذكرة الرد في القضية رقم 4410238 خلال مدة أقصاها خمسة أيام.", "TASK", 3000, true},
    {"عبدالرحمن السبيعي", "السلام عليكم أستاذ خالد، أرسلت لكم صور العقد عبر البريد.", "UNCLASSIFIED", 2400, false},
    {"البنك الأهلي", "رمز التحقق لعملية الدفع هو 7731. صالح لمدة 5 دقائق.", "CODE_OTP", 1800, false},
    {"Riyadh Medical Clinic", "Reminder: your appointment with Dr. Huda is scheduled on 16/06 at 11:00.", "APPOINTMENT", 1200, false},
    {"محكمة الاستئناف", "محكمة الاستئناف: مطلوب إرفاق صك الوكالة في الدعوى رقم 5521907 قبل الجلسة القادمة.", "TASK", 600, false},
    {"Ministry of Justice", "Case number 6610442 has been registered with the labour court.", "CASE", 240, false},
    {"وزارة العدل - ناجز", "ناجز: تذكير بموعد جلسة الدعوى 5521907 بتاريخ 18/06 الساعة 10:00.", "APPOINTMENT", 90, false},
    {"Absher", "OTP 905128 for signing in to Absher.", "CODE_OTP", 20, false},
};

}  // namespace

void seed_sms(Db& db, std::int64_t legal, const MemberIds& lm) {
    // Turns minutes into a negative second offset for store::iso_after; for example, 90 minutes
    // becomes -5400.
    auto minutes_ago = [](int m) { return store::iso_after(-static_cast<std::int64_t>(m) * 60); };
    // map::at throws std::out_of_range on a missing key, so the map must hold every key this
    // function uses.
    auto owner = lm.at("owner");
    // Only this workflow is flagged as the default. The id of the court workflow is kept for the
    // settings row and for the task created at the end.
    db.insert("INSERT INTO task_workflows (workspace_id, name, is_default) VALUES (?, ?, 1)", {legal, std::string("سير العمل الافتراضي")});
    auto court = db.insert("INSERT INTO task_workflows (workspace_id, name, is_default) VALUES (?, ?, 0)",
                           {legal, std::string("متابعة إشعارات المحاكم")});
    db.insert("INSERT INTO task_workflows (workspace_id, name, is_default) VALUES (?, ?, 0)", {legal, std::string("مراجعات الجهات الحكومية")});
    db.exec("INSERT INTO sms_settings (workspace_id, workflow_id) VALUES (?, ?)", {legal, court});

    // The owner links the phone 10000 minutes before seeding, which is earlier than the oldest
    // history entry at 7200. Every inbox row refers to this phone.
    auto phone = db.insert("INSERT INTO sms_phones (workspace_id, device_id, device_name, is_online, linked_by_member_id, linked_at) "
                           "VALUES (?, 'demo-office-phone', ?, 1, ?, ?)",
                           {legal, std::string("Samsung Galaxy A54"), owner, minutes_ago(10000)});
    // Noura sees the whole inbox; the lawyers see the groups of their work.
    auto give = [&](const char* category, const char* who) {
        // Adds one member to one category group. The ALL category gives a member the whole inbox.
        db.exec("INSERT INTO sms_group_members (workspace_id, category, member_id) VALUES (?, ?, ?)",
                {legal, std::string(category), lm.at(who)});
    };
    give("ALL", "noura");
    give("TASK", "member");
    give("TASK", "mohammed");
    give("APPOINTMENT", "mohammed");

    auto sender = [&](const std::string& name, bool linked) {
        // Finds or creates a sender by name and stores the name as the address too. linked only
        // matters when a row is created, so a later call with linked=false returns the earlier row
        // with its linked_at unchanged.
        if (auto row = db.row("SELECT id FROM sms_senders WHERE workspace_id = ? AND name = ?", {legal, name}))
            return (*row)["id"].get<std::int64_t>();
        return db.insert("INSERT INTO sms_senders (workspace_id, address, name, linked_at) VALUES (?, ?, ?, ?)",
                         {legal, name, name, linked ? store::Value(minutes_ago(9000)) : store::Value(nullptr)});
    };
    // Must run before the history loop; otherwise these senders would be created there with a null
    // linked_at.
    for (const char* linked : {"محكمة الرياض العامة", "وزارة العدل - ناجز", "عبدالرحمن السبيعي"}) sender(linked, true);

    std::int64_t first_task_sms = 0, first_case_sms = 0;
    for (const auto& m : kHistory) {
        auto id = db.insert("INSERT INTO sms_inbox (workspace_id, phone_id, sender_id, body, category, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                            {legal, phone, sender(m.sender, false), std::string(m.text), std::string(m.category), minutes_ago(m.minutes_ago)});
        // A read entry gets a row for each member in the map and an unread entry gets none, so the
        // last seven history entries are unread for everyone.
        if (m.read)
            for (const auto& [key, member] : lm) db.exec("INSERT INTO sms_reads (member_id, message_id) VALUES (?, ?)", {member, id});
        // Keeps only the first id of each category, where 0 means none has been seen yet. With the
        // history above, the first TASK entry is 3000 minutes old and the first CASE entry is 7200
        // minutes old.
        if (!first_task_sms && std::string(m.category) == "TASK") first_task_sms = id;
        if (!first_case_sms && std::string(m.category) == "CASE") first_case_sms = id;
    }
    // The first court notice already became a task, and the first registration belongs to a case of the office.
    auto task = core::create_task(db, core::NewTask{.workspace_id = legal,
                                                    .name = "إعداد مذكرة الرد في القضية 4410238",
                                                    .owner = owner,
                                                    .creator = owner,
                                                    .assignees = {lm.at("member")},
                                                    .created_at = minutes_ago(2900)});
    // The task is dated 2900 minutes back, 100 minutes after the notice it comes from, and is
    // filed under the same workflow that sms_settings names.
    db.exec("UPDATE tasks SET workflow_id = ? WHERE id = ?", {court, task});
    db.exec("UPDATE sms_inbox SET task_id = ? WHERE id = ?", {task, first_task_sms});
    // The case link is made only if the workspace already has a case, and it uses the case with
    // the lowest id.
    if (auto c = db.row("SELECT id FROM cases WHERE workspace_id = ? ORDER BY id LIMIT 1", {legal}))
        db.exec("UPDATE sms_inbox SET case_id = ? WHERE id = ?", {(*c)["id"], first_case_sms});
}

}  // namespace seed
