/*
 * Builds the chat side of both demo workspaces: labels, clients, cases, case chats, team groups
 * and private chats, with scripted or generated histories, attachments, mentions, reactions and
 * per-member read positions. A Writer holds prepared insert statements for one workspace and
 * records every message id and time per chat in a ChatLog. reads() and finish() work from those
 * logs, so they must run after a chat's messages are written. legal_office and business_office
 * each create one Writer, write everything through it and call finish() last. Text is drawn from
 * fixed phrase tables by a fixed-seed Rng, while timestamps follow the current clock.
 * generate_messages separately appends numbered filler to an existing chat inside its own
 * transaction.
 */
#include "seed/demo_chats.h"

#include "core/create_chat.h"
#include "core/file_store.h"
#include "seed/demo_files.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace seed {
namespace {

using store::Db;
using Json = nlohmann::json;
using store::Value;

// Formats epoch seconds as UTC ISO-8601 with a fixed .000 millisecond part, so 0 gives
// 1970-01-01T00:00:00.000Z. A four-digit year yields 24 characters, well within the 40-byte
// buffer.
std::string iso_at(std::int64_t secs) {
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.000Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Whole epoch seconds from the system clock; every demo timestamp is an offset from this value, so
// the demo ends near the moment of seeding.
std::int64_t now_secs() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A small deterministic generator so every seed is the same demo.
struct Rng {
    // The entire generator state; the initial value is the seed.
    std::uint64_t state;
    // Linear congruential step on unsigned 64 bits, where wrap-around is defined. It returns the
    // upper 31 bits of the new state.
    std::uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state >> 33);
    }
    // Maps a draw into [0, n) by modulo, so below(60) gives 0..59. n must be positive, because n
    // of 0 divides by zero.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

// Emoji pool for generated reactions; every use indexes it with std::size, so entries can be added
// freely.
const char* const kReacts[] = {"👍", "❤️", "😂", "🎉", "👏", "✅", "🙏"};

// Phrase pool for Arabic speakers; some entries contain markdown bold or a dash list, so formatted
// text shows up in generated histories.
const char* const kArabic[] = {
    "صباح الخير جميعاً",
    "تم رفع مذكرة الدفاع إلى المحكمة",
    "هل من جديد في ملف شركة النور؟",
    "الجلسة القادمة يوم الأحد الساعة العاشرة",
    "أرسلت لكم نسخة العقد بعد التعديل",
    "يرجى مراجعة البنود الخاصة بالتحكيم",
    "شكراً على المتابعة",
    "سأتواصل مع العميل اليوم",
    "تم استلام الوكالة الشرعية",
    "**مهم:** آخر موعد لتقديم الاعتراض نهاية الأسبوع",
    "هل يمكن تأجيل الاجتماع إلى الساعة الثانية؟",
    "الموكل يطلب تحديثاً عن سير القضية",
    "تمت جدولة الجلسة في المحكمة التجارية",
    "لدي ملاحظات على صيغة الإنذار",
    "سأكون خارج المكتب بعد الظهر",
    "أحسنتم، عمل ممتاز",
    "نحتاج إلى شاهد إضافي في القضية العمالية",
    "تم تحديث جدول المواعيد",
    "من يستطيع حضور الجلسة بدلاً مني؟",
    "سأرسل الملخص خلال ساعة",
    "- مراجعة العقد\n- التواصل مع الخبير\n- تجهيز الحافظة",
    "تم قيد الدعوى برقم جديد",
    "هل وصلت أتعاب القضية؟",
    "الاجتماع الأسبوعي غداً صباحاً",
    "تمت الموافقة على طلب الإجازة",
};

// Used for every speaker in the English workspace, for members with a Latin lowercase letter in
// their name, and for odd-numbered messages in generate_messages.
const char* const kEnglish[] = {
    "Good morning everyone",
    "I have uploaded the translated contract",
    "Can we move the client call to 3 pm?",
    "The hearing was postponed to next month",
    "Thanks, I will review it today",
    "Please check the **arbitration** clause again",
    "Sent the invoice to the client",
    "Meeting notes are in the shared folder",
    "I will be working from home tomorrow",
    "Great work on the appeal!",
    "Who is covering the front desk this afternoon?",
    "The courier delivered the originals",
    "Quick reminder: timesheets are due on Thursday",
    "Let's sync after lunch",
    "Draft is ready for your comments",
};

// A member id plus the display name read from the members table. The name feeds mention markup and
// the language choice in long_history.
struct Member {
    std::int64_t id;
    std::string name;
};

// Parallel vectors in write order: ids[i] was written at times[i].
struct ChatLog {
    std::vector<std::int64_t> ids;
    std::vector<std::int64_t> times;
};

class Writer {
public:
    // Prepares the four insert statements once. Mentions and reactions use INSERT OR IGNORE, so a
    // row that would break a uniqueness constraint is skipped instead of raising an error.
    Writer(Db& db, const Config& config, std::int64_t workspace)
        : db_(db), config_(config), workspace_(workspace),
          message_(db, "INSERT INTO messages (chat_id, sender_member_id, content, reply_to_id, forwarded_from_id, kind, "
                       "created_at, metadata, mention_everyone) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          mention_(db, "INSERT OR IGNORE INTO message_mentions (message_id, member_id) VALUES (?, ?)"),
          react_(db, "INSERT OR IGNORE INTO message_reactions (message_id, member_id, react, created_at) VALUES (?, ?, ?, ?)"),
          attach_(db, "INSERT INTO message_attachments (message_id, file_id, position) VALUES (?, ?, ?)") {}

    // Maps the type string to a ChatType, where anything other than private or case becomes a
    // group. name, case_id and label are JSON, so nullptr passes a JSON null. Creation, with the
    // listed member ids, is handed to core::create_chat.
    std::int64_t chat(const std::string& type, const Json& name, const Json& case_id, const Json& label, bool is_private,
                      const Member& creator, const std::vector<Member>& members, std::int64_t position,
                      std::int64_t created) {
        core::NewChat c{.workspace_id = workspace_,
                        .type = type == "private" ? core::ChatType::Private
                                : type == "case"  ? core::ChatType::Case
                                                  : core::ChatType::Group,
                        .name = name,
                        .case_id = case_id,
                        .label_id = label,
                        .is_private = is_private,
                        .creator = creator.id,
                        .position = position,
                        .created_at = iso_at(created)};
        for (const auto& m : members) c.members.push_back(m.id);
        return core::create_chat(db_, c);
    }

    // Inserts a text message with no metadata and logs it. reply and forward become NULL when
    // absent, and everyone is stored as 0 or 1.
    std::int64_t say(std::int64_t chat, const Member& from, const std::string& content, std::int64_t at,
                     std::optional<std::int64_t> reply = std::nullopt, std::optional<std::int64_t> forward = std::nullopt,
                     bool everyone = false) {
        auto id = message_.run({chat, from.id, content, reply ? Value(*reply) : Value(nullptr),
                                forward ? Value(*forward) : Value(nullptr), "text", iso_at(at), nullptr,
                                static_cast<std::int64_t>(everyone)});
        log(chat, id, at);
        return id;
    }

    // System messages have no sender and a zero everyone flag; metadata is serialised with dump()
    // into the metadata column.
    std::int64_t notice(std::int64_t chat, const std::string& content, const Json& metadata, std::int64_t at) {
        auto id = message_.run({chat, nullptr, content, nullptr, nullptr, "system", iso_at(at), metadata.dump(), 0});
        log(chat, id, at);
        return id;
    }

    void mention(std::int64_t message, const Member& m) { mention_.run({message, m.id}); }
    void react(std::int64_t message, const Member& m, const char* emoji, std::int64_t at) {
        react_.run({message, m.id, std::string(emoji), iso_at(at)});
    }

    // Stores each file in the storage space bound to the chat, then links it to the message with
    // its index as position. The chat must already have a storage_spaces row. Each entry is a name
    // plus a (MIME type, pointer to bytes) pair.
    void attach(std::int64_t chat, std::int64_t message, const Member& owner,
                const std::vector<std::pair<std::string, std::pair<std::string, const std::string*>>>& files,
                std::int64_t at) {
        auto space = db_.row("SELECT id FROM storage_spaces WHERE chat_id = ?", {chat});
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& [name, typed] = files[i];
            auto file = core::store_file(db_, config_.data_dir, workspace_, (*space)["id"].get<std::int64_t>(), owner.id,
                                        name, typed.first, *typed.second, iso_at(at));
            attach_.run({message, file, static_cast<std::int64_t>(i)});
        }
    }

    // Everyone has read the conversation except the newest `unread` messages for the given members.
    void reads(std::int64_t chat, const std::map<std::int64_t, int>& unread) {
        // The log comes from operator[], so a chat without messages gets an empty entry and
        // returns early. For each participant, the read mark lands skip messages before the
        // newest, one minute after that message's time: with 10 logged messages and skip 3, index
        // 6 is marked and 3 stay unread. A skip as large as the log leaves that participant's row
        // unchanged.
        const auto& log = logs_[chat];
        if (log.ids.empty()) return;
        for (const auto& p : db_.rows("SELECT member_id FROM chat_participants WHERE chat_id = ?", {chat})) {
            auto member = p["member_id"].get<std::int64_t>();
            auto it = unread.find(member);
            int skip = it == unread.end() ? 0 : it->second;
            if (skip >= static_cast<int>(log.ids.size())) continue;
            auto index = log.ids.size() - 1 - static_cast<std::size_t>(skip);
            db_.exec("UPDATE chat_participants SET last_read_message_id = ?, last_read_at = ? WHERE chat_id = ? "
                     "AND member_id = ?",
                     {log.ids[index], iso_at(log.times[index] + 60), chat, member});
        }
    }

    // Sets each chat's last_message_at and updated_at to its newest logged time. Chats whose log
    // is empty keep their values.
    void finish() {
        for (const auto& [chat, log] : logs_)
            if (!log.times.empty())
                db_.exec("UPDATE chats SET last_message_at = ?, updated_at = ? WHERE id = ?",
                         {iso_at(log.times.back()), iso_at(log.times.back()), chat});
    }

    // Goes through operator[], so an unseen chat gets an empty log entry.
    const ChatLog& log_of(std::int64_t chat) { return logs_[chat]; }

private:
    // Appends to both vectors together, keeping them the same length.
    void log(std::int64_t chat, std::int64_t id, std::int64_t at) {
        logs_[chat].ids.push_back(id);
        logs_[chat].times.push_back(at);
    }

    Db& db_;
    const Config& config_;
    std::int64_t workspace_;
    Db::Statement message_, mention_, react_, attach_;
    // Ordered by chat id; finish() updates chats in that order.
    std::map<std::int64_t, ChatLog> logs_;
};

// Builds the HTML span for a member mention. The display name goes into the data-label attribute
// and the visible @ text, and the id into data-id.
std::string mention_markup(const Member& m) {
    return "<span class=\"mention custom-mention\" data-mention-suggestion-char=\"@\" data-mention-type=\"member\" "
           "data-label=\"" + m.name + "\" data-id=\"" + std::to_string(m.id) + "\">@" + m.name + "</span>";
}

// Same span with mention type chatRole, plus the role colour twice: as data-color and as the
// --chat-role-color style property.
std::string role_markup(std::int64_t id, const std::string& name, const std::string& color) {
    return "<span class=\"mention custom-mention\" data-mention-suggestion-char=\"@\" data-mention-type=\"chatRole\" "
           "data-label=\"" + name + "\" data-id=\"" + std::to_string(id) + "\" data-color=\"" + color +
           "\" style=\"--chat-role-color: " + color + "\">@" + name + "</span>";
}

const std::string kEveryone =
    "<span class=\"mention custom-mention\" data-mention-suggestion-char=\"@\" data-mention-type=\"everyone\" "
    "data-label=\"everyone\" data-id=\"everyone\">@everyone</span>";

// Returns members in the order of keys, so callers can bind names by index. Each key must exist in
// ids, and each id must have a members row.
std::vector<Member> people(Db& db, const MemberIds& ids, std::initializer_list<const char*> keys) {
    std::vector<Member> out;
    for (const char* k : keys) {
        auto id = ids.at(k);
        auto row = db.row("SELECT display_name FROM members WHERE id = ?", {id});
        out.push_back({id, (*row)["display_name"].get<std::string>()});
    }
    return out;
}

struct Blobs {
    std::vector<std::string> images;
    std::string pdf;
    std::string text;
};

// Generates four in-memory PNGs (three 240x160, one 160x240), a PDF and a text note; the flag
// picks only the PDF lines and the note text. Attachments point into these strings, so the Blobs
// must outlive every attach call.
Blobs make_blobs(bool arabic) {
    Blobs b;
    b.images = {make_png(240, 160, {37, 99, 235}, {14, 165, 233}), make_png(240, 160, {22, 163, 74}, {190, 242, 100}),
                make_png(160, 240, {219, 39, 119}, {251, 146, 60}), make_png(240, 160, {88, 28, 135}, {236, 72, 153})};
    b.pdf = make_pdf(arabic ? std::vector<std::string>{"Aladala Law Firm", "Memorandum of defence - draft 3",
                                                        "Case 1445/123", "Confidential"}
                            : std::vector<std::string>{"Northwind Trading", "Supply agreement - summary",
                                                       "Prepared for the leadership team"});
    b.text = arabic ? "ملاحظات الجلسة\n\nالحضور: خالد، سارة، محمد\n\n1. مراجعة المذكرة\n2. تجهيز الشهود\n"
                      "3. طلب مهلة إضافية\n4. التواصل مع الخبير المحاسبي\n5. إعداد الحافظة النهائية\n6. إرسال التقرير للموكل\n"
                    : "Call notes\n\nAttendees: Emily, James, Omar\n\n1. Pricing review\n2. Delivery dates\n"
                      "3. Warehouse capacity\n4. Open invoices\n5. Next steps\n";
    return b;
}

using FileList = std::vector<std::pair<std::string, std::pair<std::string, const std::string*>>>;

// The long conversation: `count` messages over many days with every kind of content.
void long_history(Writer& w, Rng& rng, std::int64_t chat, const std::vector<Member>& members, const Blobs& blobs,
                  int count, std::int64_t start, std::int64_t end, const Json& role, std::int64_t forward_from,
                  bool arabic) {
    // Message i aims at start + span*i/count plus up to 59 seconds of jitter, but never less than
    // 20 seconds after the previous message, so times strictly increase. A span of 8,640,000 s
    // over 800 messages gives slots 10,800 s apart.
    std::int64_t span = end - start;
    std::int64_t t = start;
    std::size_t speaker = 0;
    for (int i = 0; i < count; ++i) {
        // Evenly spread with bursts: a few quick replies by one person, then a pause.
        std::int64_t slot = start + span * i / count;
        t = std::max(t + 20, slot + rng.below(60));
        // A 35 percent chance switches to a random speaker; otherwise the previous speaker
        // continues, which produces the bursts.
        if (rng.below(100) < 35) speaker = static_cast<std::size_t>(rng.below(static_cast<int>(members.size())));
        const auto& from = members[speaker];
        // In the Arabic workspace, a speaker whose display name has a Latin lowercase letter still
        // writes English.
        bool english = !arabic || from.name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
        std::string text = english ? kEnglish[rng.below(std::size(kEnglish))] : kArabic[rng.below(std::size(kArabic))];
        std::optional<std::int64_t> reply;
        const auto& log = w.log_of(chat);
        // When i % 23 == 11 (i = 11, 34, 57, …) the message replies to one of the five newest
        // logged messages, once more than five exist.
        if (i % 23 == 11 && log.ids.size() > 5) reply = log.ids[log.ids.size() - 1 - rng.below(5)];
        // from_end counts down to 1 at the last message, so fixed values place content near the
        // newest end whatever count is: @everyone at 200, files at 40, 30, 20, 15 and 10, a
        // forward at 8, and a mention of members[1] at 3.
        int from_end = count - i;
        // A forward_from of 0 turns this off. The forward has empty content, and continue skips
        // its mentions, reactions and files.
        if (from_end == 8 && forward_from) {
            w.say(chat, from, "", t, std::nullopt, forward_from);
            continue;
        }
        std::vector<const Member*> mentioned;
        bool everyone = false;
        std::string content;
        // Each message gets at most one kind of markup, checked in this order: a member mention
        // wins over a role mention or @everyone at the same i. members needs at least two entries
        // for members[1].
        if (from_end == 3 || (i % 37 == 5)) {
            const Member& target = from_end == 3 ? members[1] : members[rng.below(static_cast<int>(members.size()))];
            content = "<p>" + mention_markup(target) + " " + text + "</p>";
            mentioned.push_back(&target);
        } else if (i % 501 == 250 && !role.is_null()) {
            content = "<p>" + role_markup(role["id"].get<std::int64_t>(), role["name"].get<std::string>(),
                                          role["color"].get<std::string>()) + " " + text + "</p>";
        } else if (from_end == 200) {
            content = "<p>" + kEveryone + (arabic ? " تذكير: اجتماع المكتب الشهري يوم الخميس" : " Reminder: all-hands on Thursday") + "</p>";
            everyone = true;
        } else {
            content = text;
        }
        auto id = w.say(chat, from, content, t, reply, std::nullopt, everyone);
        for (const auto* m : mentioned) w.mention(id, *m);
        // @everyone records a mention row for every member except the sender.
        if (everyone)
            for (const auto& m : members)
                if (m.id != from.id) w.mention(id, m);
        // role["members"] holds indexes into members, as built by role_of; each indexed member
        // gets a mention row.
        if (!role.is_null() && i % 501 == 250)
            for (const auto& m : role["members"]) w.mention(id, members[m.get<std::size_t>()]);
        // When i % 7 == 3 the message gets one to three reactions, 30 seconds after it; the same
        // member or emoji may be drawn more than once.
        if (i % 7 == 3)
            for (int k = 0, n = 1 + rng.below(3); k < n; ++k)
                w.react(id, members[rng.below(static_cast<int>(members.size()))], kReacts[rng.below(std::size(kReacts))],
                        t + 30);
        // Files: now and then in the past, and several near the newest end.
        if (i % 700 == 100 || from_end == 40)
            w.attach(chat, id, from, {{"photo-" + std::to_string(i) + ".png", {"image/png", &blobs.images[i % 4]}}}, t);
        if (from_end == 30)
            w.attach(chat, id, from,
                     {{"site-1.png", {"image/png", &blobs.images[0]}}, {"site-2.png", {"image/png", &blobs.images[1]}},
                      {"site-3.png", {"image/png", &blobs.images[2]}}},
                     t);
        // File names follow the workspace language; the PDF and text attachments share the Blobs
        // bytes.
        if (from_end == 20) w.attach(chat, id, from, {{arabic ? "مذكرة-الدفاع.pdf" : "supply-agreement.pdf", {"application/pdf", &blobs.pdf}}}, t);
        if (from_end == 15) w.attach(chat, id, from, {{arabic ? "ملاحظات-الجلسة.txt" : "call-notes.txt", {"text/plain", &blobs.text}}}, t);
        if (from_end == 10)
            w.attach(chat, id, from,
                     {{"before.png", {"image/png", &blobs.images[3]}}, {"after.png", {"image/png", &blobs.images[2]}}}, t);
    }
}

// A short scripted conversation: (speaker index, text) pairs, `minutes` apart, ending near `end`.
std::vector<std::int64_t> script(Writer& w, std::int64_t chat, const std::vector<Member>& who,
                                 const std::vector<std::pair<int, std::string>>& lines, std::int64_t end, int minutes) {
    std::vector<std::int64_t> ids;
    auto t = end - static_cast<std::int64_t>(lines.size()) * minutes * 60;
    for (const auto& [speaker, text] : lines) {
        t += minutes * 60;
        ids.push_back(w.say(chat, who.at(static_cast<std::size_t>(speaker)), text, t));
    }
    return ids;
}

// Creates one empty private chat per unordered pair, with the lower-indexed member as creator: 8
// members give 28 chats, 6 give 15.
void private_chats(Writer& w, const std::vector<Member>& all, std::int64_t created) {
    for (std::size_t a = 0; a < all.size(); ++a)
        for (std::size_t b = a + 1; b < all.size(); ++b)
            w.chat("private", nullptr, nullptr, nullptr, true, all[a], {all[a], all[b]}, 0, created);
}

// Finds the private chat whose participants include both members. Its result is dereferenced, so
// private_chats must already have created that pair.
std::int64_t private_of(Db& db, const Member& a, const Member& b) {
    auto row = db.row("SELECT c.id FROM chats c JOIN chat_participants x ON x.chat_id = c.id AND x.member_id = ? "
                      "JOIN chat_participants y ON y.chat_id = c.id AND y.member_id = ? WHERE c.type = 'private'",
                      {a.id, b.id});
    return (*row)["id"].get<std::int64_t>();
}

// Returns the workspace's lowest-id role with its members as indexes into members, or null when
// the workspace has no role. Role members missing from the list are left out.
Json role_of(Db& db, std::int64_t workspace, const std::vector<Member>& members) {
    auto role = db.row("SELECT id, name, color FROM chat_roles WHERE workspace_id = ? ORDER BY id LIMIT 1", {workspace});
    if (!role) return nullptr;
    Json out = *role;
    out["members"] = Json::array();
    for (const auto& m : db.rows("SELECT member_id FROM chat_role_members WHERE chat_role_id = ?", {(*role)["id"]}))
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].id == m["member_id"].get<std::int64_t>()) out["members"].push_back(i);
    return out;
}

// Returns the new label id so chats can be filed under it.
std::int64_t label(Db& db, std::int64_t workspace, const std::string& name, int position) {
    return db.insert("INSERT INTO chat_labels (workspace_id, name, position) VALUES (?, ?, ?)", {workspace, name, position});
}

// Returns the client id that a_case links cases to.
std::int64_t client(Db& db, std::int64_t workspace, const std::string& name, const char* type, const std::string& at) {
    return db.insert("INSERT INTO clients (workspace_id, name, type, created_at) VALUES (?, ?, ?, ?)",
            {workspace, name, std::string(type), at});
}

std::int64_t a_case(Db& db, std::int64_t workspace, std::int64_t client_id, const std::string& name,
                    const std::string& number, const std::string& at) {
    return db.insert("INSERT INTO cases (workspace_id, client_id, name, case_number, created_at) VALUES (?, ?, ?, ?, ?)",
            {workspace, client_id, name, number, at});
}

// Order matters here. Private chats come first so private_of can find them, and clients come
// before cases. Case chat c1 is written before the team group, because the group's history
// forwards c1_ids[5]. finish() comes last so every chat gets its newest timestamp.
void legal_office(Db& db, const Config& config, std::int64_t ws, const MemberIds& ids) {
    Writer w(db, config, ws);
    // A fixed seed gives the same generated choices on every run.
    Rng rng{20260101};
    const auto now = now_secs();
    const auto day = std::int64_t{86400};
    auto all = people(db, ids, {"owner", "member", "mohammed", "noura", "abdullah", "reem", "faisal", "layla"});
    // These references rely on people() returning members in key order.
    const Member &owner = all[0], &sara = all[1], &mohammed = all[2], &noura = all[3], &abdullah = all[4],
                 &reem = all[5], &faisal = all[6], &layla = all[7];
    auto blobs = make_blobs(true);
    auto created = now - 200 * day;
    private_chats(w, all, created);

    auto cases_label = label(db, ws, "القضايا", 0);
    auto admin_label = label(db, ws, "الإدارة", 1);
    auto at = iso_at(created);
    auto nour = client(db, ws, "شركة النور للتجارة", "company", at);
    auto ofuq = client(db, ws, "مؤسسة الأفق العقارية", "company", at);
    auto ahmad = client(db, ws, "أحمد العمري", "individual", at);
    auto hind = client(db, ws, "هند السبيعي", "individual", at);
    auto case1 = a_case(db, ws, nour, "قضية شركة النور ضد مؤسسة الأفق", "1445/123", at);
    auto case2 = a_case(db, ws, ofuq, "نزاع عقد إيجار تجاري", "1445/207", at);
    auto case3 = a_case(db, ws, ahmad, "قضية عمالية - أحمد العمري", "1446/019", at);
    a_case(db, ws, hind, "قسمة تركة هند السبيعي", "1446/044", at);

    // Case conversations first: the team group forwards one of their messages.
    auto c1 = w.chat("case", "قضية شركة النور ضد مؤسسة الأفق", case1, nullptr, true, owner, {owner, sara, mohammed}, 0, created);
    auto c1_ids = script(w, c1, {owner, sara, mohammed},
                         {{0, "تم فتح ملف القضية، أرجو من الجميع مراجعة المستندات"},
                          {1, "راجعت العقد الأصلي، هناك إخلال واضح بالبند السابع"},
                          {2, "سأجهز مذكرة الدفاع الأولى"},
                          {0, "ممتاز، موعد الجلسة الأولى بعد أسبوعين"},
                          {1, "أرفقت صور المستودع كما طلب الخبير"},
                          {2, "تم تقديم المذكرة إلكترونياً"},
                          {0, "الخصم طلب مهلة للرد"},
                          {1, "سأتابع مع الموكل بخصوص المستندات الناقصة"}},
                         now - 3 * day, 45);
    // Attachments hang on script ids by index, so reordering the scripted lines moves them to
    // other messages.
    w.attach(c1, c1_ids[4], sara, {{"مستودع-1.png", {"image/png", &blobs.images[0]}}, {"مستودع-2.png", {"image/png", &blobs.images[1]}}},
             now - 3 * day);
    w.attach(c1, c1_ids[5], mohammed, {{"مذكرة-الدفاع.pdf", {"application/pdf", &blobs.pdf}}}, now - 3 * day);
    // Leaves the second member with the last two messages unread; everyone else has read the
    // newest one.
    w.reads(c1, {{sara.id, 2}});
    auto c2 = w.chat("case", "نزاع عقد إيجار تجاري", case2, nullptr, true, owner, {owner, sara, abdullah}, 0, created);
    script(w, c2, {owner, sara, abdullah},
           {{2, "المؤجر يرفض تجديد العقد بالشروط السابقة"}, {0, "ما هي المدة المتبقية من العقد؟"},
            {2, "ستة أشهر"}, {1, "سأعد إنذاراً رسمياً للمؤجر"}},
           now - 5 * day, 30);
    w.reads(c2, {{owner.id, 1}});
    auto c3 = w.chat("case", "قضية عمالية - أحمد العمري", case3, nullptr, true, noura, {owner, noura, faisal}, 0, created);
    script(w, c3, {owner, noura, faisal},
           {{1, "الموكل يطالب بمستحقات نهاية الخدمة"}, {2, "جمعت كشوف الرواتب لآخر سنتين"}, {0, "جيد، قدّموا المطالبة هذا الأسبوع"}},
           now - 8 * day, 60);
    // An empty map marks every participant as having read the newest message.
    w.reads(c3, {});

    // Team groups: positions run across categories (0..n-1), as the reorder request sends them.
    auto general = w.chat("group", "الفريق العام", nullptr, nullptr, false, owner, all, 0, created);
    // Dated an hour before the long history starts, so it is the oldest message in the group.
    w.notice(general, "أنشأ خالد المنصور المجموعة",
             {{"system_message_type", "CHAT_CREATED"}, {"actor_name", owner.name}, {"actor_member_id", std::to_string(owner.id)}},
             now - 160 * day - 3600);
    // The history ends ten minutes before now, so the member-added notice at now - 500 becomes the
    // group's newest message.
    long_history(w, rng, general, all, blobs, kLongHistory, now - 160 * day, now - 600, role_of(db, ws, all), c1_ids[5], true);
    w.notice(general, "",
             {{"system_message_type", "MEMBER_ADDED"}, {"actor_name", owner.name}, {"actor_member_id", std::to_string(owner.id)},
              {"target_name", layla.name}, {"target_member_id", std::to_string(layla.id)}},
             now - 500);
    // Every demo account starts with something unread here.
    w.reads(general, {{owner.id, 4}, {sara.id, 6}, {mohammed.id, 2}, {noura.id, 3}, {abdullah.id, 3}, {reem.id, 2},
                      {faisal.id, 5}, {layla.id, 5}});

    auto news = w.chat("group", "أخبار المحاكم", nullptr, nullptr, false, owner, all, 1, created);
    script(w, news, all,
           {{3, "صدر تعميم جديد بشأن مواعيد الجلسات الإلكترونية"}, {5, "تم تحديث بوابة ناجز"},
            {7, "The e-filing portal will be down on Friday night"}},
           now - 2 * day, 120);
    w.reads(news, {{sara.id, 1}});
    auto consult = w.chat("group", "الاستشارات القانونية", nullptr, cases_label, false, noura, all, 2, created);
    auto consult_ids = script(w, consult, all,
                              {{1, "استشارة: هل يحق للموظف الاستقالة أثناء فترة التجربة؟"},
                               {3, "نعم، ويحق لصاحب العمل كذلك إنهاء العقد دون تعويض"},
                               {2, "بشرط ألا تتجاوز فترة التجربة تسعين يوماً"},
                               {0, "إجابة دقيقة، شكراً للجميع 👏"}},
                              now - day, 20);
    // A reply to the second scripted answer, ten minutes after the script's last line at now -
    // day.
    w.say(consult, sara, "شكراً، هذا ما احتجته", now - day + 600, consult_ids[1]);
    w.react(consult_ids[1], owner, "👍", now - day);
    w.react(consult_ids[1], sara, "👍", now - day);
    w.react(consult_ids[3], noura, "❤️", now - day);
    w.reads(consult, {{owner.id, 1}});
    auto contracts = w.chat("group", "مراجعة العقود", nullptr, cases_label, true, owner, {owner, sara, mohammed, abdullah}, 3, created);
    script(w, contracts, {owner, sara, mohammed, abdullah},
           {{2, "عقد التوريد جاهز للمراجعة"}, {3, "سأراجع بنود الضمان"}, {1, "أضفت ملاحظاتي على نسخة المسودة"}},
           now - 6 * day, 90);
    w.reads(contracts, {});
    auto office = w.chat("group", "إدارة المكتب", nullptr, admin_label, true, owner, {owner, noura, reem, sara}, 4, created);
    auto office_ids = script(w, office, {owner, noura, reem, sara},
                             {{2, "تم تجديد اشتراك الإنترنت"}, {1, "نحتاج طابعة جديدة للطابق الثاني"},
                              {0, "موافق، أرسلوا عروض الأسعار"}, {2, "جدول الدوام لشهر رمضان مرفق"}},
                             now - 4 * day, 60);
    w.attach(office, office_ids[3], reem, {{"جدول-الدوام.txt", {"text/plain", &blobs.text}}}, now - 4 * day);
    w.reads(office, {{sara.id, 2}});
    auto hr = w.chat("group", "الموارد البشرية", nullptr, admin_label, true, owner, {owner, noura, layla}, 5, created);
    script(w, hr, {owner, noura, layla}, {{1, "طلبات الإجازة لهذا الشهر تمت معالجتها"}, {2, "Thanks, I will update the calendar"}},
           now - 9 * day, 30);
    w.reads(hr, {});

    // Private conversations with histories; the others stay empty (the list's contacts).
    auto os = private_of(db, owner, sara);
    auto os_ids = script(w, os, {owner, sara},
                         {{0, "السلام عليكم سارة"}, {1, "وعليكم السلام أستاذ خالد"},
                          {0, "هل انتهيتِ من مراجعة مذكرة قضية النور؟"}, {1, "تقريباً، بقي قسم الطلبات"},
                          {0, "ممتاز، أحتاجها قبل نهاية اليوم"}, {1, "حاضر، سأرسلها خلال ساعتين"},
                          {1, "أرسلت المسودة على البريد"}, {0, "وصلت، شكراً"},
                          {0, "لدي بعض الملاحظات البسيطة"}, {0, "سأتصل بك بعد الاجتماع"},
                          {0, "هل يمكنك حضور جلسة الأحد؟"}},
                         now - 1800, 7);
    w.say(os, sara, "نعم بالتأكيد", now - 1200, os_ids[10]);
    w.say(os, sara, "سأجهز الملف من الآن", now - 1100);
    w.react(os_ids[7], sara, "🙏", now - 3000);
    // With 13 logged messages, one member keeps 3 unread and the other 2.
    w.reads(os, {{sara.id, 3}, {owner.id, 2}});
    auto sm = private_of(db, sara, mohammed);
    auto sm_ids = script(w, sm, {sara, mohammed},
                         {{1, "أرسلت لك نموذج الوكالة"}, {0, "شكراً محمد"}, {1, "أرجو التوقيع وإعادتها"}}, now - 2 * day, 15);
    w.attach(sm, sm_ids[0], mohammed, {{"نموذج-الوكالة.pdf", {"application/pdf", &blobs.pdf}}}, now - 2 * day);
    w.reads(sm, {{sara.id, 1}});
    auto on = private_of(db, owner, noura);
    script(w, on, {owner, noura}, {{1, "تم اعتماد الخطة السنوية"}, {0, "ممتاز، شكراً نورة"}}, now - 3 * day, 10);
    w.reads(on, {});
    auto sl = private_of(db, sara, layla);
    script(w, sl, {sara, layla}, {{1, "Hi Sara, could you share the Arabic template?"}, {0, "أكيد، سأرسله الآن"}},
           now - 7 * day, 5);
    w.reads(sl, {});
    w.finish();
}

// Same structure as legal_office with a smaller roster. Its long history is fixed at 800 messages
// and forwards the fourth line of the first project chat.
void business_office(Db& db, const Config& config, std::int64_t ws, const MemberIds& ids) {
    Writer w(db, config, ws);
    Rng rng{4242};
    const auto now = now_secs();
    const auto day = std::int64_t{86400};
    auto all = people(db, ids, {"owner", "emily", "james", "omar", "hannah", "layla"});
    const Member &owner = all[0], &emily = all[1], &james = all[2], &omar = all[3], &hannah = all[4], &layla = all[5];
    auto blobs = make_blobs(false);
    auto created = now - 120 * day;
    private_chats(w, all, created);
    auto sales = label(db, ws, "Sales", 0);
    auto ops = label(db, ws, "Operations", 1);
    auto at = iso_at(created);
    auto contoso = client(db, ws, "Contoso Ltd", "company", at);
    auto fabrikam = client(db, ws, "Fabrikam Inc", "company", at);
    client(db, ws, "Maria Lopez", "individual", at);
    auto atlas = a_case(db, ws, contoso, "Atlas ERP rollout", "PRJ-101", at);
    auto supply = a_case(db, ws, fabrikam, "Fabrikam supply contract", "PRJ-114", at);

    auto p1 = w.chat("case", "Atlas ERP rollout", atlas, nullptr, true, emily, {owner, emily, james}, 0, created);
    auto p1_ids = script(w, p1, {owner, emily, james},
                         {{1, "Kick-off is confirmed for Monday"}, {2, "I'll prepare the data migration plan"},
                          {0, "Please keep the budget under review"}, {2, "Migration dry run passed ✅"}},
                         now - 2 * day, 40);
    w.attach(p1, p1_ids[3], james, {{"dry-run-report.pdf", {"application/pdf", &blobs.pdf}}}, now - 2 * day);
    w.reads(p1, {{owner.id, 1}});
    auto p2 = w.chat("case", "Fabrikam supply contract", supply, nullptr, true, owner, {owner, emily, omar}, 0, created);
    script(w, p2, {owner, emily, omar}, {{2, "Fabrikam sent their redlines"}, {1, "Reviewing them now"}}, now - 6 * day, 25);
    w.reads(p2, {});

    auto general = w.chat("group", "General", nullptr, nullptr, false, owner, all, 0, created);
    w.notice(general, "Khalid Al-Mansour created the group",
             {{"system_message_type", "CHAT_CREATED"}, {"actor_name", owner.name}, {"actor_member_id", std::to_string(owner.id)}},
             now - 100 * day - 3600);
    long_history(w, rng, general, all, blobs, 800, now - 100 * day, now - 900, role_of(db, ws, all), p1_ids[3], false);
    w.reads(general, {{owner.id, 3}, {emily.id, 2}, {james.id, 1}, {omar.id, 4}, {hannah.id, 2}, {layla.id, 4}});
    auto random = w.chat("group", "Random", nullptr, nullptr, false, emily, all, 1, created);
    script(w, random, all, {{2, "Pizza on Friday? 🍕"}, {3, "Count me in"}, {5, "Me too!"}}, now - day, 10);
    w.reads(random, {{owner.id, 2}});
    auto pipeline = w.chat("group", "Sales Pipeline", nullptr, sales, false, emily, all, 2, created);
    script(w, pipeline, all, {{1, "Q3 pipeline review on Wednesday"}, {3, "Contoso renewal looks good"}}, now - 3 * day, 30);
    w.reads(pipeline, {});
    auto leadership = w.chat("group", "Leadership", nullptr, ops, true, owner, {owner, emily}, 3, created);
    script(w, leadership, {owner, emily}, {{0, "Board pack is due next week"}, {1, "I'll draft the operations section"}},
           now - 4 * day, 60);
    w.reads(leadership, {});
    auto warehouse = w.chat("group", "Warehouse", nullptr, ops, true, owner, {owner, james, omar, hannah}, 4, created);
    auto wh = script(w, warehouse, {owner, james, omar, hannah},
                     {{3, "New racks were installed"}, {2, "Inventory count starts at 7 am"}}, now - 2 * day, 45);
    w.attach(warehouse, wh[0], hannah, {{"racks.png", {"image/png", &blobs.images[1]}}}, now - 2 * day);
    w.reads(warehouse, {{owner.id, 1}});

    auto oe = private_of(db, owner, emily);
    script(w, oe, {owner, emily}, {{1, "Can you approve the travel request?"}, {0, "Approved"}, {1, "Thank you!"}},
           now - 3600, 5);
    w.reads(oe, {{owner.id, 1}});
    auto ej = private_of(db, emily, james);
    script(w, ej, {emily, james}, {{1, "The client wants a demo next week"}, {0, "Let's plan it tomorrow"}}, now - day, 15);
    // An unread count of 0 behaves like no entry: the newest message is marked read.
    w.reads(ej, {{emily.id, 0}});
    auto ol = private_of(db, owner, layla);
    script(w, ol, {owner, layla},
           {{1, "Hi Khalid, the translation is done"}, {0, "Great, thanks Layla! Could you also do the annex?"}},
           now - 5 * day, 5);
    w.reads(ol, {{owner.id, 2}, {layla.id, 1}});
    w.finish();
}

}  // namespace

// The role renumbering covers every workspace, not just the two passed in: roles with ids 4, 9 and
// 12 in one workspace get positions 0, 1 and 2. The legal office is then built before the business
// office.
void seed_chats(Db& db, const Config& config, std::int64_t legal, const MemberIds& legal_members,
                std::int64_t business, const MemberIds& business_members) {
    // Roles are listed by position; the demo keeps their creation order.
    db.exec("UPDATE chat_roles SET position = (SELECT COUNT(*) FROM chat_roles c WHERE c.workspace_id = "
            "chat_roles.workspace_id AND c.id < chat_roles.id)");
    legal_office(db, config, legal, legal_members);
    business_office(db, config, business, business_members);
}

// Appends count numbered filler messages to one chat and returns count, or 0 when the chat does
// not exist or has no participants. The messages and the chat timestamp update commit together in
// one transaction.
int generate_messages(Db& db, std::int64_t chat_id, int count) {
    auto chat = db.row("SELECT workspace_id FROM chats WHERE id = ?", {chat_id});
    if (!chat) return 0;
    auto members = db.rows("SELECT p.member_id, mb.display_name FROM chat_participants p JOIN members mb "
                           "ON mb.id = p.member_id WHERE p.chat_id = ? ORDER BY p.member_id",
                           {chat_id});
    if (members.empty()) return 0;
    Db::Transaction tx(db);
    Db::Statement insert(db, "INSERT INTO messages (chat_id, sender_member_id, content, kind, created_at) "
                             "VALUES (?, ?, ?, 'text', ?)");
    // The seed depends only on the chat id, so the same chat and count repeat the same speakers
    // and texts.
    Rng rng{static_cast<std::uint64_t>(chat_id) * 7919};
    auto last = db.row("SELECT MAX(created_at) AS t FROM messages WHERE chat_id = ?", {chat_id});
    auto now = now_secs();
    // New messages continue after the newest one and end now.
    auto start = now - static_cast<std::int64_t>(count) * 30;
    // start is count*30 seconds before now, moved forward to the newest existing message when that
    // is later; 100 messages in an empty chat start 3000 s back. Each step adds 1 to 50 seconds,
    // capped at now, so late messages can share the time now.
    if ((*last)["t"].is_string())
        start = std::max<std::int64_t>(start, std::chrono::duration_cast<std::chrono::seconds>(
                                                  store::parse_iso((*last)["t"].get<std::string>()).time_since_epoch())
                                                  .count());
    std::int64_t t = start;
    for (int i = 0; i < count; ++i) {
        t = std::min(now, t + 1 + rng.below(50));
        const auto& m = members[static_cast<std::size_t>(rng.below(static_cast<int>(members.size())))];
        // Even i draws Arabic and odd i English; the #n suffix numbers the batch from 1.
        std::string text = i % 2 ? kEnglish[rng.below(std::size(kEnglish))] : kArabic[rng.below(std::size(kArabic))];
        insert.run({chat_id, m["member_id"], text + " #" + std::to_string(i + 1), iso_at(t)});
    }
    // With count 0 the loop never runs, and t, still equal to start, is written as the chat's last
    // message time.
    db.exec("UPDATE chats SET last_message_at = ?, updated_at = ? WHERE id = ?", {iso_at(t), iso_at(t), chat_id});
    tx.commit();
    return count;
}

}  // namespace seed
