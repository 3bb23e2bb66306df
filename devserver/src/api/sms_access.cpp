/*
 * Decides which SMS groups a member may read, turns inbox rows into client records, fills the
 * session's SMS fields and picks who receives SMS events. sms_access is the core: it checks the
 * workspace type and the member's permission, then the member's groups. require_sms_group,
 * add_sms_session_fields and the record and event handlers build on it. sms_readers repeats the
 * same rule as one SQL query over all members, so the two must change together.
 */
#include "api/chat_records.h"
#include "api/realtime.h"
#include "api/sms.h"

#include <algorithm>
#include <map>

namespace api {
using http::ApiError;
namespace codes = http::codes;

bool SmsAccess::has(const std::string& group) const {
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Returns allowed=false with no groups for a workspace whose type is not "legal", and for a
// non-owner whose role lacks read rights on the "SMS Mobile Link" tab.
SmsAccess sms_access(const Services& s, const MemberScope& scope) {
    SmsAccess access;
    if (scope.workspace["type"] != "legal") return access;
    bool owner = int_or(scope.member["is_owner"]) != 0;
    if (!owner) {
        auto perm = s.db.row(
            "SELECT 1 AS ok FROM role_permissions rp JOIN tabs t ON t.id = rp.tab_id WHERE rp.role_id = ? AND "
            "t.name = 'SMS Mobile Link' AND (rp.can_get = 1 OR rp.can_get_private = 1)",
            {scope.member["role_id"]});
        if (!perm) return access;
    }
    access.allowed = true;
    // Owners get every group without any sms_group_members rows.
    if (owner) {
        access.groups = kSmsGroups;
        return access;
    }
    // Runs one query per group, so groups keep the order of kSmsGroups. A member may be allowed
    // and still have an empty list.
    for (const auto& g : kSmsGroups)
        if (s.db.row("SELECT 1 AS ok FROM sms_group_members WHERE workspace_id = ? AND category = ? AND member_id = ?",
                     {scope.workspace_id, g, scope.member_id}))
            access.groups.push_back(g);
    return access;
}

SmsAccess require_sms_group(const Services& s, const MemberScope& scope, const std::string& group) {
    auto access = sms_access(s, scope);
    // Needs both checks, because an allowed member with no group would otherwise pass has() only
    // by chance of the group list.
    if (!access.allowed || !access.has(group))
        throw ApiError(403, "category", codes::PERMISSION_DENIED, "Permission denied");
    return access;
}

Json sms_message_record(const Json& row) {
    // A missing link becomes JSON null and a present one becomes {"id": text}. The event_id column
    // surfaces as "calendar_session".
    auto link = [&](const char* column) { return row[column].is_null() ? Json(nullptr) : Json{{"id", id_text(row[column])}}; };
    return {{"id", id_text(row["id"])},
            {"message", row["body"]},
            {"sender", {{"id", id_text(row["sender_id"])}, {"name", row["sender_name"]}}},
            {"category", row["category"]},
            {"case", link("case_id")},
            {"task", link("task_id")},
            {"calendar_session", link("event_id")},
            {"created_at", row["created_at"]},
            {"read", int_or(row["is_read"]) != 0}};
}

void add_sms_session_fields(const Services& s, const MemberScope& scope, Json& session) {
    auto access = sms_access(s, scope);
    // A member without the inbox gets an empty array, never a null.
    session["sms_categories"] = access.allowed ? Json(access.groups) : Json::array();
    session["sms_is_mobile_linked"] =
        s.db.row("SELECT 1 AS ok FROM sms_phones WHERE workspace_id = ? AND stopped_sync_at IS NULL", {scope.workspace_id})
            .has_value();
    auto workflow = s.db.row(
        "SELECT w.id, w.name FROM sms_settings x JOIN task_workflows w ON w.id = x.workflow_id WHERE x.workspace_id = ?",
        {scope.workspace_id});
    session["sms_workflow"] = workflow ? Json{{"id", id_text((*workflow)["id"])}, {"name", (*workflow)["name"]}} : Json(nullptr);
    Json counts = Json::array();
    if (access.allowed) {
        // Makes two passes. The first counts every unread message, and the second only those whose
        // sender has linked_at set. Each entry records which pass it came from in "with_sender".
        for (bool with_sender : {false, true}) {
            std::map<std::string, std::int64_t> n;
            for (const auto& r : s.db.rows(
                     std::string("SELECT m.category, COUNT(*) AS n FROM sms_inbox m JOIN sms_senders s ON s.id = m.sender_id "
                                 "WHERE m.workspace_id = ? ") +
                         (with_sender ? "AND s.linked_at IS NOT NULL " : "") +
                         "AND NOT EXISTS (SELECT 1 FROM sms_reads r WHERE r.message_id = m.id AND r.member_id = ?) "
                         "GROUP BY m.category",
                     {scope.workspace_id, scope.member_id}))
                n[r["category"].get<std::string>()] = r["n"].get<std::int64_t>();
            std::int64_t all = 0;
            for (const auto& [category, count] : n) all += count;
            // Each entry is what one group of the member shows; "ALL" only for those who see everything.
            if (access.everything()) counts.push_back({{"category", "ALL"}, {"with_sender", with_sender}, {"count", all}});
            // CASE and UNCLASSIFIED are not groups, so only "ALL" members get them. For example,
            // with 2 unread CASE and 3 unread TASK messages, an "ALL" member gets ALL 5, CASE 2,
            // TASK 3 and zeros for the rest. A TASK-only member gets just TASK 3.
            for (const auto& category : kSmsCategories)
                if (access.reads(category))
                    counts.push_back({{"category", category}, {"with_sender", with_sender}, {"count", n[category]}});
        }
    }
    session["unread_sms_by_category"] = counts;
}

std::vector<std::int64_t> sms_readers(const Services& s, std::int64_t workspace_id, const std::string& category) {
    std::vector<std::int64_t> out;
    // Owners of an active legal workspace always qualify. Other active members need the tab
    // permission plus a group row for "ALL" or the category itself.
    for (const auto& r : s.db.rows(
             "SELECT m.id FROM members m JOIN workspaces w ON w.id = m.workspace_id WHERE m.workspace_id = ? AND "
             "m.status = 'active' AND w.type = 'legal' AND (m.is_owner = 1 OR (EXISTS (SELECT 1 FROM role_permissions rp "
             "JOIN tabs t ON t.id = rp.tab_id WHERE rp.role_id = m.role_id AND t.name = 'SMS Mobile Link' AND "
             "(rp.can_get = 1 OR rp.can_get_private = 1)) AND EXISTS (SELECT 1 FROM sms_group_members g WHERE "
             "g.workspace_id = m.workspace_id AND g.member_id = m.id AND g.category IN ('ALL', ?))))",
             {workspace_id, category}))
        out.push_back(r["id"].get<std::int64_t>());
    return out;
}

void emit_to_sms_readers(Services& s, std::int64_t workspace_id, const std::string& category, const std::string& event,
                         const Json& payload) {
    // Without a realtime service nothing is sent, and the readers query is not run.
    if (!s.live) return;
    for (auto member : sms_readers(s, workspace_id, category)) s.live->emit(workspace_id, member, event, payload);
}

}  // namespace api
