/*
 * Fills an empty database with demo data in one transaction: tab rows, users sharing one password
 * hash, two workspaces with their roles and per-tab permissions, members, chat roles, currencies
 * and leave requests. After that, the chat, thread, channel and SMS seeders receive the member-id
 * maps. seed_demo does nothing once any user exists, so reset_to_demo first empties every table
 * with clear_all and removes the stored files folder. Tab ids are each tab's position in kTabs
 * plus one, both where tabs are inserted and where role permissions name them.
 */
#include "seed/demo.h"

#include "core/crypto.h"
#include "seed/demo_chats.h"
#include "seed/demo_threads.h"
#include "seed/demo_channels.h"
#include "seed/demo_sms.h"

#include <filesystem>

#include <array>
#include <map>

namespace seed {
namespace {

using store::Db;
using Json = nlohmann::json;

// The order is the numbering: the tab at index i gets id i + 1, so inserting a name anywhere but
// the end shifts the permissions of every later tab.
const std::array<const char*, 21> kTabs = {
    "Settings", "Task Storage", "Task",     "Case",     "Case Storage",    "Case Issue", "Finance",
    "Files",    "Team",         "Calendar", "Client",   "Document",        "Chat",       "Notes",
    "Leave Request", "SMS Mobile Link", "Channels", "Subscription", "Permission", "Role", "Support Issue"};

// One demo account. key is the lookup name used throughout seeding, and language picks the
// calendar type.
struct Person {
    const char* key;
    const char* email;
    const char* name;
    const char* language;
};

// Keys index the user map that members and seeders look up. The last person gets a user row but no
// member row in either workspace.
const Person kPeople[] = {
    {"owner", "owner@demo.test", "خالد المنصور", "ar"},
    {"member", "member@demo.test", "سارة العتيبي", "ar"},
    {"mohammed", "mohammed@demo.test", "محمد الشهري", "ar"},
    {"noura", "noura@demo.test", "نورة القحطاني", "ar"},
    {"abdullah", "abdullah@demo.test", "عبدالله الدوسري", "ar"},
    {"reem", "reem@demo.test", "ريم الحربي", "ar"},
    {"faisal", "faisal@demo.test", "فيصل الزهراني", "ar"},
    {"layla", "layla@demo.test", "Layla Haddad", "en"},
    {"emily", "emily@demo.test", "Emily Carter", "en"},
    {"james", "james@demo.test", "James Wilson", "en"},
    {"omar", "omar@demo.test", "Omar Farouk", "en"},
    {"hannah", "hannah@demo.test", "Hannah Schmidt", "en"},
    // Signs in but belongs to no office: the account chooser's empty state.
    {"nooffice", "nooffice@demo.test", "Yousef Nasser", "en"},
};

// Access of a workspace role per tab: all, read (get + get_private), or none.
enum class Access { All, Read, Write, None };

std::int64_t insert(Db& db, std::string_view sql, const store::Params& params) {
    return db.insert(sql, params);
}

// Creates a role and one role_permissions row per tab. Tabs absent from the map take otherwise,
// and None tabs get no row at all.
std::int64_t add_role(Db& db, std::int64_t ws, const std::string& name, const std::map<std::string, Access>& access,
                      Access otherwise) {
    auto role = insert(db, "INSERT INTO roles (workspace_id, name) VALUES (?, ?)", {ws, name});
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        auto it = access.find(kTabs[i]);
        Access a = it == access.end() ? otherwise : it->second;
        if (a == Access::None) continue;
        // Every granted tab may get and get_private. Write adds create and update, and All adds
        // delete and settings too. Example: Write gives 1, 1, 0, 0 for the last four columns, and
        // Read gives 0, 0, 0, 0.
        std::int64_t all = a == Access::All, write = a != Access::Read;
        db.exec(
            "INSERT INTO role_permissions (role_id, tab_id, can_get, can_get_private, can_create, can_update, "
            "can_delete, can_settings) VALUES (?, ?, 1, 1, ?, ?, ?, ?)",
            {role, static_cast<std::int64_t>(i + 1), write, write, all, all});
    }
    return role;
}

// One flag sets both edit_delete_others permissions, for groups and for threads alike.
Json chat_permissions(bool groups, bool threads, bool others, bool order, bool labels, bool roles) {
    return {{"manage_groups", groups},          {"manage_threads", threads},
            {"edit_delete_others_groups", others}, {"edit_delete_others_threads", others},
            {"change_groups_labels_order", order}, {"manage_labels", labels},
            {"manage_roles", roles}};
}

// Days are widened to 64 bits before multiplying by 86400, so -40 days becomes an offset of
// -3456000 seconds.
std::string days_from_now(int days) { return store::iso_after(static_cast<std::int64_t>(days) * 86400); }

}  // namespace

// Deletes every row of the listed tables, with users last, inside one transaction that is
// committed only after every DELETE has run.
void clear_all(Db& db) {
    Db::Transaction tx(db);
    for (const char* table :
         {"message_attachments", "files", "storage_spaces", "message_mentions", "message_reactions", "messages", "thread_participants", "threads", "chat_participants",
          "chats", "chat_labels", "cases", "clients", "channel_conversations", "channels", "sms_messages", "sms_devices", "leave_requests",
          "currencies", "invitations", "chat_role_members", "chat_roles", "members", "role_permissions", "roles",
          "workspaces", "tabs", "google_codes", "verifications", "sessions", "devices", "outbox", "error_reports",
          "users"})
        db.exec(std::string("DELETE FROM ") + table);  // table names are our own constants
    tx.commit();
}

void seed_demo(Db& db, const Config& config) {
    // Any existing user means the database is already populated, so a restart keeps its data.
    // reset_to_demo clears the tables first to get past this check.
    if (db.row("SELECT 1 AS ok FROM users LIMIT 1")) return;
    // One hash for every demo account keeps start-up quick; each real account gets its own.
    const std::string hash = core::hash_password(config.demo_password);
    const auto now = store::now_iso();
    Db::Transaction tx(db);
    // Ids are set explicitly so they match the i + 1 numbering that role_permissions use.
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        db.exec("INSERT INTO tabs (id, name) VALUES (?, ?)", {static_cast<std::int64_t>(i + 1), std::string(kTabs[i])});

    std::map<std::string, std::int64_t> user;
    // Each person's calendar follows the first letter of the language: "ar" gets Hijri and "en"
    // gets Gregorian. Every account is stored with email_verified set.
    for (const auto& p : kPeople)
        user[p.key] = insert(db,
                             "INSERT INTO users (email, name, native_language, calendar_type, password_hash, "
                             "email_verified, created_at) VALUES (?, ?, ?, ?, ?, 1, ?)",
                             {std::string(p.email), std::string(p.name), std::string(p.language),
                              std::string(p.language[0] == 'a' ? "Hijri" : "Gregorian"), hash, now});

    // The same user owns both workspaces and also gets a member row in each.
    auto legal = insert(db, "INSERT INTO workspaces (name, domain, type, owner_user_id, created_at) VALUES (?, ?, ?, ?, ?)",
                        {std::string("مكتب العدالة للمحاماة"), std::string("aladala-law"), std::string("legal"),
                         user["owner"], now});
    auto business = insert(db, "INSERT INTO workspaces (name, domain, type, owner_user_id, created_at) VALUES (?, ?, ?, ?, ?)",
                           {std::string("Northwind Trading"), std::string("northwind"), std::string("business"),
                            user["owner"], now});

    // An empty map with All gives this role every permission on every tab.
    auto legal_manager = add_role(db, legal, "مدير المكتب", {}, Access::All);
    // Tabs left out of the map take None and get no permission row.
    auto lawyer = add_role(db, legal, "محامٍ",
                           {{"Chat", Access::Write}, {"Case", Access::Write}, {"Task", Access::Write},
                            {"Leave Request", Access::Write}, {"Files", Access::Write}, {"Calendar", Access::Read},
                            {"Client", Access::Read}, {"Notes", Access::Write}, {"SMS Mobile Link", Access::Read}},
                           Access::None);
    auto secretary = add_role(db, legal, "سكرتير",
                              {{"Chat", Access::Write}, {"Calendar", Access::Write}, {"Leave Request", Access::Write},
                               {"Client", Access::Read}},
                              Access::None);
    auto business_manager = add_role(db, business, "Manager", {}, Access::All);
    auto staff = add_role(db, business, "Staff",
                          {{"Chat", Access::Write}, {"Task", Access::Write}, {"Leave Request", Access::Write},
                           {"Files", Access::Read}, {"Channels", Access::Read}},
                          Access::None);

    // JSON array text stored as is in channel_kinds. Members given "[]" get an empty list.
    const std::string all_kinds = R"(["telegram","whatsapp_cloud","whatsapp_qr","email","sms","web","instagram","messenger"])";
    // Inserts a member of workspace ws for the user under key. A missing role is stored as NULL,
    // and owner is stored as 0 or 1.
    auto member = [&](std::int64_t ws, const char* key, const std::string& display, std::optional<std::int64_t> role,
                      bool owner, const std::string& kinds) {
        return insert(db,
                      "INSERT INTO members (workspace_id, user_id, role_id, display_name, is_owner, channel_kinds, "
                      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                      {ws, user[key], role ? store::Value(*role) : store::Value(nullptr), display,
                       static_cast<std::int64_t>(owner), kinds, now});
    };
    std::map<std::string, std::int64_t> lm, bm;  // members of the legal and the business office
    lm["owner"] = member(legal, "owner", "خالد المنصور", legal_manager, true, all_kinds);
    lm["member"] = member(legal, "member", "سارة العتيبي", lawyer, false, R"(["telegram","email"])");
    lm["mohammed"] = member(legal, "mohammed", "محمد الشهري", lawyer, false, R"(["email"])");
    lm["noura"] = member(legal, "noura", "نورة القحطاني", legal_manager, false, all_kinds);
    lm["abdullah"] = member(legal, "abdullah", "عبدالله الدوسري", lawyer, false, "[]");
    lm["reem"] = member(legal, "reem", "ريم الحربي", secretary, false, R"(["whatsapp_cloud","sms"])");
    lm["faisal"] = member(legal, "faisal", "فيصل الزهراني", lawyer, false, "[]");
    lm["layla"] = member(legal, "layla", "Layla Haddad", secretary, false, R"(["email"])");
    // The owner gets a member row in each office, with a different display name in each.
    bm["owner"] = member(business, "owner", "Khalid Al-Mansour", business_manager, true, all_kinds);
    bm["emily"] = member(business, "emily", "Emily Carter", business_manager, false, all_kinds);
    bm["james"] = member(business, "james", "James Wilson", staff, false, R"(["email","web"])");
    bm["omar"] = member(business, "omar", "Omar Farouk", staff, false, R"(["whatsapp_cloud"])");
    bm["hannah"] = member(business, "hannah", "Hannah Schmidt", staff, false, "[]");
    // This user belongs to both offices, with the secretary role in one and the staff role in the
    // other.
    bm["layla"] = member(business, "layla", "Layla Haddad", staff, false, R"(["email"])");

    // Stores the permissions as dumped JSON text and links each listed member id to the new chat
    // role.
    auto chat_role = [&](std::int64_t ws, const std::string& name, const char* color, const Json& perms,
                         std::initializer_list<std::int64_t> members) {
        auto id = insert(db, "INSERT INTO chat_roles (workspace_id, name, color, permissions) VALUES (?, ?, ?, ?)",
                         {ws, name, std::string(color), perms.dump()});
        for (auto m : members) db.exec("INSERT INTO chat_role_members (chat_role_id, member_id) VALUES (?, ?)", {id, m});
    };
    // One member can hold several chat roles; here the same legal member is in both of the first
    // two.
    chat_role(legal, "مشرفو المحادثات", "#2563eb", chat_permissions(true, true, true, true, true, true), {lm["noura"]});
    chat_role(legal, "منسقو القضايا", "#16a34a", chat_permissions(false, true, false, false, false, false),
              {lm["mohammed"], lm["noura"]});
    chat_role(legal, "الاستقبال", "#db2777", chat_permissions(false, false, false, false, false, false), {lm["reem"]});
    chat_role(business, "Chat Admins", "#9333ea", chat_permissions(true, true, true, true, true, true), {bm["emily"]});
    // Team Leads may manage groups and threads and change label order, but may not edit others'
    // content, manage labels or manage roles.
    chat_role(business, "Team Leads", "#ea580c", chat_permissions(true, true, false, true, false, false),
              {bm["james"], bm["emily"]});

    // Each workspace gets exactly one primary currency and one other.
    auto currency = [&](std::int64_t ws, const char* code, const std::string& name, const std::string& symbol, bool primary) {
        db.exec("INSERT INTO currencies (workspace_id, code, name, symbol, is_primary) VALUES (?, ?, ?, ?, ?)",
                {ws, std::string(code), name, symbol, static_cast<std::int64_t>(primary)});
    };
    currency(legal, "SAR", "ريال سعودي", "ر.س", true);
    currency(legal, "USD", "دولار أمريكي", "$", false);
    currency(business, "USD", "US Dollar", "$", true);
    currency(business, "EUR", "Euro", "€", false);

    // Day arguments are offsets from now, negative for the past. An empty rejection becomes NULL,
    // and a rejected request stores no leave date whatever leave_day is.
    auto leave = [&](std::int64_t ws, std::int64_t m, const std::string& reason, const char* status, int leave_day,
                     std::optional<int> return_day, std::optional<std::int64_t> approver, const std::string& rejection,
                     int created_day) {
        db.exec(
            "INSERT INTO leave_requests (workspace_id, member_id, reason, rejection_reason, status, leave_date, "
            "return_date, approved_by_member_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {ws, m, reason, rejection.empty() ? store::Value(nullptr) : rejection, std::string(status),
             std::string(status) == "rejected" ? store::Value(nullptr) : days_from_now(leave_day),
             return_day ? store::Value(days_from_now(*return_day)) : store::Value(nullptr),
             approver ? store::Value(*approver) : store::Value(nullptr), days_from_now(created_day)});
    };
    // member@demo.test: every state, the newest an open approved leave (so "Return to Work" is offered).
    leave(legal, lm["member"], "إجازة سنوية", "approved", -40, -30, lm["owner"], "", -45);
    // Rejected, with no approver and no return day; its -20 leave day is dropped by the rule
    // above.
    leave(legal, lm["member"], "ظرف عائلي", "rejected", -20, std::nullopt, std::nullopt, "تزامن مع جلسة مهمة في المحكمة", -22);
    leave(legal, lm["member"], "إجازة مرضية", "approved", -2, std::nullopt, lm["noura"], "", -3);
    leave(legal, lm["mohammed"], "حضور مؤتمر قانوني", "pending", 7, std::nullopt, std::nullopt, "", -1);
    // An empty reason is stored as empty text, not NULL, unlike an empty rejection.
    leave(legal, lm["reem"], "", "approved", 10, std::nullopt, lm["owner"], "", -5);
    leave(business, bm["james"], "Family wedding", "pending", 14, std::nullopt, std::nullopt, "", -2);
    leave(business, bm["omar"], "Medical appointment", "rejected", -6, std::nullopt, std::nullopt, "Quarter-end closing", -9);
    leave(business, bm["hannah"], "Annual leave", "approved", -15, -8, bm["emily"], "", -20);
    // The topic seeders run before the commit, so their rows and the ones above are committed
    // together.
    seed_chats(db, config, legal, lm, business, bm);
    seed_threads(db, legal, lm, business, bm);
    seed_channels(db, legal, lm, business, bm);
    seed_sms(db, legal, lm);
    tx.commit();
}

// Wipes the tables and the stored files, then seeds. clear_all leaves users empty, so the early
// return in seed_demo does not fire.
void reset_to_demo(Db& db, const Config& config) {
    clear_all(db);
    if (!config.data_dir.empty()) {
        std::error_code ignored;  // a missing folder is already what we want
        std::filesystem::remove_all(config.data_dir / "files", ignored);
    }
    seed_demo(db, config);
}

}  // namespace seed
