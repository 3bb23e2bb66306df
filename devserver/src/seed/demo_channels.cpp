/*
 * Seeds each demo workspace's shared inbox. Connected channels are inserted first, and their row
 * ids go into Thread values. conversation() turns each Thread into one conversation row plus one
 * message row per Line. All times are counted back from now through ago(), so the inbox always
 * looks recent. The legal workspace gets three channels and five threads answered under one
 * member; the business workspace gets two channels and two threads under another member. Both
 * MemberIds maps must contain the keys passed to at().
 */
#include "seed/demo_channels.h"

#include <vector>

namespace seed {

namespace {

using store::Db;

// Widens minutes to 64 bits, negates them and multiplies by 60, so iso_after receives a negative
// offset: ago(90) passes -5400 seconds.
std::string ago(int minutes) { return store::iso_after(-static_cast<std::int64_t>(minutes) * 60); }

// Inserts a channel that is already connected and backfilled, created 30 days back (60*24*30 =
// 43200 minutes), and returns its row id. An empty display name is stored as NULL rather than as
// an empty string, and inbox fills the inbox id column.
std::int64_t channel(Db& db, std::int64_t ws, int inbox, const char* kind, const std::string& inbox_name,
                     const std::string& display, const std::string& address) {
    return db.insert(
        "INSERT INTO channels (workspace_id, kind, name, display_name, status, chatwoot_inbox_id, address, backfilled, "
        "created_at) VALUES (?, ?, ?, ?, 'connected', ?, ?, 1, ?)",
        {ws, std::string(kind), inbox_name, display.empty() ? store::Value(nullptr) : store::Value(display),
         static_cast<std::int64_t>(inbox), address, ago(60 * 24 * 30)});
}

// One message of a seeded thread; lines listed oldest first carry decreasing minutes_ago values.
struct Line {
    const char* from;  // "contact", "agent" or "system"
    std::string content;
    int minutes_ago;
    std::string role;  // agent replies: the role shown, empty for the office's name
};

// One conversation to seed: number fills the conversation id column, status is copied verbatim,
// unread becomes the unread count, and lines must not be empty because conversation() reads the
// last one.
struct Thread {
    std::int64_t channel;
    int number;
    std::string contact;  // empty: unknown contact
    std::string contact_id;
    const char* status;
    int unread;
    bool archived;
    std::vector<Line> lines;
};

// Writes the conversation row, taking its last activity time and preview text from the final Line,
// then writes one message row per Line, linked by the new conversation id.
void conversation(Db& db, const Thread& t, const std::string& office, const std::string& agent_name, std::int64_t agent) {
    const auto& last = t.lines.back();
    auto id = db.insert(
        "INSERT INTO channel_conversations (channel_id, contact_name, status, unread_count, last_activity_at, "
        "chatwoot_conversation_id, external_contact_id, last_message_preview, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {t.channel, t.contact, std::string(t.status), static_cast<std::int64_t>(t.unread), ago(last.minutes_ago),
         static_cast<std::int64_t>(t.number), t.contact_id, last.content,
         t.archived ? store::Value(ago(last.minutes_ago - 1)) : store::Value(nullptr)});
    for (const auto& l : t.lines) {
        std::string from = l.from;
        bool is_agent = from == "agent";
        // Sender name: an agent line shows its role, or the office name when role is empty; a
        // contact line shows the thread's contact, or NULL when the contact is unknown; system
        // lines get NULL. Only agent lines carry the member id and name, and role_name is set only
        // for agent lines with a role.
        db.insert("INSERT INTO channel_messages (conversation_id, sender, sender_name, member_id, member_name, role_name, "
                  "content, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {id, from,
                   is_agent ? store::Value(l.role.empty() ? office : l.role)
                            : from == "contact" && !t.contact.empty() ? store::Value(t.contact) : store::Value(nullptr),
                   is_agent ? store::Value(agent) : store::Value(nullptr),
                   is_agent ? store::Value(agent_name) : store::Value(nullptr),
                   is_agent && !l.role.empty() ? store::Value(l.role) : store::Value(nullptr), l.content,
                   ago(l.minutes_ago)});
    }
}

}  // namespace

void seed_channels(Db& db, std::int64_t legal, const MemberIds& lm, std::int64_t business, const MemberIds& bm) {
    const std::string office = "مكتب العدالة للمحاماة";
    auto telegram = channel(db, legal, 1, "telegram", "العدالة — تيليجرام (Telegram)", "العدالة — تيليجرام", "bot700100200");
    auto email = channel(db, legal, 2, "email", "info@aladala-law.sa", "البريد العام للمكتب", "info@aladala-law.sa");
    auto whatsapp = channel(db, legal, 3, "whatsapp_cloud", "WhatsApp 966500000001", "", "966500000001");
    const std::string noura = "نورة القحطاني";
    // Thread 1004 has an empty contact, so its line is stored without a sender name. Thread 1005
    // is resolved and archived and ends in a system line.
    std::vector<Thread> legal_threads = {
        {telegram, 1001, "عبدالرحمن السبيعي", "tg:50011", "open", 2, false,
         {{"contact", "السلام عليكم، عندي استفسار عن قضية إيجار تجاري", 180, ""},
          {"agent", "وعليكم السلام، تفضل بتفاصيل العقد ومدة الإيجار", 170, "الاستقبال"},
          {"contact", "العقد لمدة ثلاث سنوات والمؤجر يرفض التجديد", 20, ""},
          {"contact", "هل يمكن حجز موعد هذا الأسبوع؟", 12, ""}}},
        {whatsapp, 1002, "منى الغامدي", "+966551234567", "open", 1, false,
         {{"contact", "مرحباً، أرسلت لكم صورة صك الملكية أمس", 300, ""},
          {"agent", "استلمناها، شكراً لك. سيتواصل معك المحامي المختص", 290, ""},
          {"contact", "متى موعد الجلسة القادمة؟", 45, ""}}},
        {email, 1003, "Daniel Brooks", "daniel.brooks@example.com", "pending", 0, false,
         {{"contact", "Dear team, please find attached the signed power of attorney for the arbitration.", 1440, ""},
          {"agent", "Thank you, Mr Brooks. We have filed it and will confirm the hearing date.", 1400, "منسقو القضايا"}}},
        {telegram, 1004, "", "tg:50077", "open", 1, false, {{"contact", "Hello, is the office open on Saturday?", 95, ""}}},
        {email, 1005, "شركة الأفق للمقاولات", "legal@alofuq.sa", "resolved", 0, true,
         {{"contact", "نشكركم على إنهاء إجراءات التسوية", 4320, ""},
          {"system", "تم حل المحادثة", 4310, ""}}},
    };
    // Every legal thread is attributed to the same member, whose id comes from the lm map.
    for (const auto& t : legal_threads) conversation(db, t, office, noura, lm.at("noura"));

    const std::string northwind = "Northwind Trading";
    auto b_telegram = channel(db, business, 1, "telegram", "Northwind Support (Telegram)", "Northwind Support", "bot700300400");
    auto b_email = channel(db, business, 2, "email", "sales@northwind.example", "Sales inbox", "sales@northwind.example");
    // The numbers 1001 and 1002 repeat those of the legal threads, but each is stored with a
    // different channel id.
    std::vector<Thread> business_threads = {
        {b_telegram, 1001, "Priya Nair", "tg:61001", "open", 1, false,
         {{"contact", "Hi! Can you ship 40 units to Rotterdam by Friday?", 60, ""},
          {"agent", "Checking stock with the warehouse now.", 55, "Team Leads"},
          {"contact", "Great, please send the invoice too.", 8, ""}}},
        {b_email, 1002, "Marco Rossi", "marco@rossi-import.example", "open", 0, false,
         {{"contact", "Please quote 200 kg of green coffee, FOB Santos.", 600, ""},
          {"agent", "Quote attached: USD 4.10/kg, valid for 14 days.", 580, ""}}},
    };
    for (const auto& t : business_threads) conversation(db, t, northwind, "Emily Carter", bm.at("emily"));
}

}  // namespace seed
