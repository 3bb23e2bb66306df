// What the composer offers to mention: the member directory and the clients and
// cases of the office (the chat roles are served with their writes).
#include "api/chat_records.h"
#include "http/body.h"
#include "http/query.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Lists the chat roles a member belongs to through chat_role_members, ordered by position and then
// id, so roles with equal positions keep a fixed order. Ids are sent as text, and position is sent
// as order.
Json roles_of_member(const Services& s, std::int64_t member_id) {
    Json out = Json::array();
    for (const auto& c : s.db.rows("SELECT c.id, c.name, c.color, c.position FROM chat_roles c JOIN chat_role_members m "
                                   "ON m.chat_role_id = c.id WHERE m.member_id = ? ORDER BY c.position, c.id",
                                   {member_id}))
        out.push_back({{"id", id_text(c["id"])},
                        {"name", c["name"]},
                        // An empty colour is the default one.
                        {"color", c["color"].is_string() && !c["color"].get<std::string>().empty() ? c["color"] : Json(nullptr)},
                        {"order", c["position"]}});
    return out;
}

// Lists active members matching the search, each with the private chat the caller shares with
// them, if any. With chatId the list is limited to that chat's participants, after checking that
// the caller belongs to it; otherwise it covers the caller's workspace.
Response team_lookup(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Called before the listing query, which looks up private chats between the caller and each
    // member.
    ensure_private_chats(s, scope.workspace_id, scope.member_id);
    auto chat_text = r.query_value("chatId");
    auto search = r.query_value("search");
    Json rows;
    // The subquery picks the lowest-id private chat in the member's workspace that has both the
    // caller and mb as participants. Both of its parameters are the caller's member id, and mb.id
    // <> ? makes chat_id NULL on the caller's own row.
    const std::string select =
        "SELECT mb.id, mb.display_name, u.email, "
        "(SELECT c.id FROM chats c JOIN chat_participants a ON a.chat_id = c.id AND a.member_id = ? "
        " JOIN chat_participants b ON b.chat_id = c.id AND b.member_id = mb.id "
        " WHERE c.type = 'private' AND c.workspace_id = mb.workspace_id AND mb.id <> ? ORDER BY c.id LIMIT 1) AS chat_id "
        "FROM members mb JOIN users u ON u.id = mb.user_id ";
    // An empty search makes ? = '' true, so every row passes. Otherwise the test is a
    // case-insensitive substring match on display_name; for example, search "ann" matches
    // "Joanna". The search is bound twice, once for each placeholder.
    const std::string filter = "AND (? = '' OR instr(lower(mb.display_name), lower(?)) > 0) ORDER BY mb.display_name";
    if (!chat_text.empty()) {
        auto chat_id = http::parse_id_text(chat_text);
        // A chatId that is not an id is answered like an unknown chat.
        if (!chat_id) throw ApiError(404, "chatId", codes::RESOURCE_NOT_FOUND, "Chat not found");
        require_chat_member(s, *chat_id, scope);
        // The parameter order follows the placeholders: the two in the subquery, then the joined
        // chat id, then the two in the filter.
        rows = s.db.rows(select + "JOIN chat_participants p ON p.member_id = mb.id AND p.chat_id = ? "
                                  "WHERE mb.status = 'active' " + filter,
                         {scope.member_id, scope.member_id, *chat_id, search, search});
    } else {
        rows = s.db.rows(select + "WHERE mb.workspace_id = ? AND mb.status = 'active' " + filter,
                         {scope.member_id, scope.member_id, scope.workspace_id, search, search});
    }
    Json list = Json::array();
    for (const auto& m : rows)
        list.push_back({{"id", id_text(m["id"])},
                        {"name", m["display_name"]},
                        {"email", m["email"]},
                        {"chat_id", id_text(m["chat_id"])},
                        {"role_system_chats", roles_of_member(s, m["id"].get<std::int64_t>())}});
    return http::ok(list);
}

// Paging, search text and an optional trash filter, all read from the query string. An unset
// trashed means both trashed and untrashed rows are listed.
struct PageQuery {
    http::PageRequest paging;
    std::string search;
    std::optional<bool> trashed;
};

PageQuery page_query(const Request& r) {
    PageQuery q;
    q.paging = http::page_request(r, 10, 200);
    q.search = r.query_value("search");
    auto t = r.query_value("is_trashed");
    // Only true/1 and false/0 are accepted. An empty value leaves the filter unset, and anything
    // else is a 422.
    if (t == "true" || t == "1") q.trashed = true;
    else if (t == "false" || t == "0") q.trashed = false;
    else if (!t.empty()) throw ApiError(422, "is_trashed", codes::INVALID_DATA, "is_trashed must be true or false");
    return q;
}

// One page of a workspace table filtered by name; the table and columns are our own constants.
Json page_of(const Services& s, const std::string& table, const std::string& columns, const MemberScope& scope,
             const PageQuery& q, Json& meta) {
    // A NULL trashed parameter makes ? IS NULL true and drops the trash test, while 1 or 0 is
    // compared with is_trashed. The count and the page share this clause, so the total matches the
    // filtered rows.
    const std::string where = " WHERE workspace_id = ? AND (? = '' OR instr(lower(name), lower(?)) > 0) "
                              "AND (? IS NULL OR is_trashed = ?)";
    // The bool is bound as the integer 1 or 0.
    store::Value trashed = q.trashed ? store::Value(static_cast<std::int64_t>(*q.trashed)) : store::Value(nullptr);
    store::Params params = {scope.workspace_id, q.search, q.search, trashed, trashed};
    auto total = s.db.row("SELECT COUNT(*) AS n FROM " + table + where, params);
    // LIMIT and OFFSET are appended only after the count query ran, so the count is bound with
    // exactly the five where parameters.
    params.emplace_back(q.paging.per_page);
    params.emplace_back(q.paging.offset());
    // Sorting by name and then id gives a stable order, so pages neither overlap nor skip rows
    // when names repeat.
    auto rows = s.db.rows("SELECT " + columns + " FROM " + table + where + " ORDER BY name, id LIMIT ? OFFSET ?", params);
    // page_meta gets the total of all matching rows, not just the rows on this page.
    meta = http::page_meta(q.paging.page, q.paging.per_page, (*total)["n"].get<std::int64_t>());
    return rows;
}

Response clients_dropdown(Services& s, Request& r) {
    auto scope = require_member(s, r);
    // Callers need the Get right on the Client tab; anyone else gets 403 before any query runs.
    if (!role_allows(s, scope, "Client", TabAction::Get))
        throw ApiError(403, "clients", codes::PERMISSION_DENIED, "Permission denied");
    Json meta;
    Json list = Json::array();
    for (const auto& c : page_of(s, "clients", "id, name, type, is_trashed", scope, page_query(r), meta))
        list.push_back({{"id", id_text(c["id"])}, {"name", c["name"]}, {"type", c["type"]},
                        {"is_trashed", c["is_trashed"] != 0}});
    return http::ok(list, "", meta);
}

Response cases_dropdown(Services& s, Request& r) {
    auto scope = require_member(s, r);
    if (!role_allows(s, scope, "Case", TabAction::Get))
        throw ApiError(403, "cases", codes::PERMISSION_DENIED, "Permission denied");
    Json meta;
    Json list = Json::array();
    for (const auto& c : page_of(s, "cases", "id, name, case_number, client_id, is_trashed", scope, page_query(r), meta))
        list.push_back({{"id", id_text(c["id"])}, {"name", c["name"]}, {"title", c["name"]},
                        {"case_number", c["case_number"]}, {"client_id", id_text(c["client_id"])},
                        {"is_trashed", c["is_trashed"] != 0}});
    return http::ok(list, "", meta);
}

// The case area's codes (ERC_0008 WORKSPACE_MEMBER_NOT_FOUND, ERC_0001 CASE_NOT_FOUND).
constexpr const char* kMemberNotFound = "ERC_0008";
constexpr const char* kCaseNotFound = "ERC_0001";

// One member of the office as the member card shows it.
Response team_member(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    // Uses the same private-chat subquery as team_lookup. The member must be in the caller's
    // workspace, and an id that does not parse skips the query and ends in the same 404.
    auto m = id ? s.db.row("SELECT mb.id, mb.display_name, mb.status, mb.is_owner, u.email, u.phone, ro.name AS role_name, "
                           "(SELECT c.id FROM chats c JOIN chat_participants a ON a.chat_id = c.id AND a.member_id = ? "
                           " JOIN chat_participants b ON b.chat_id = c.id AND b.member_id = mb.id "
                           " WHERE c.type = 'private' AND c.workspace_id = mb.workspace_id AND mb.id <> ? ORDER BY c.id LIMIT 1) "
                           "AS chat_id FROM members mb JOIN users u ON u.id = mb.user_id "
                           "LEFT JOIN roles ro ON ro.id = mb.role_id WHERE mb.id = ? AND mb.workspace_id = ?",
                           {scope.member_id, scope.member_id, *id, scope.workspace_id})
                : std::nullopt;
    if (!m) throw ApiError(404, "id", kMemberNotFound, "Workspace member not found");
    bool online = false;
    // A member counts as online when any entry online_entries returns for the workspace carries
    // its id as memberId, compared as text.
    for (const auto& entry : online_entries(s, scope.workspace_id))
        if (entry["memberId"] == id_text((*m)["id"])) online = true;
    return http::ok({{"id", id_text((*m)["id"])},
                     {"name", (*m)["display_name"]},
                     {"email", (*m)["email"]},
                     {"phone", (*m)["phone"]},
                     {"role", (*m)["role_name"].is_null() ? Json(nullptr) : Json{{"name", (*m)["role_name"]}}},
                     {"is_owner", (*m)["is_owner"] != 0},
                     {"status", (*m)["status"]},
                     {"is_online", online},
                     {"chat_id", id_text((*m)["chat_id"])},
                     {"role_system_chats", roles_of_member(s, (*m)["id"].get<std::int64_t>())}});
}

// One case (or project) of the office, for the case view opened from its conversation.
Response case_record(Services& s, Request& r) {
    auto scope = require_member(s, r);
    auto id = http::parse_id_text(r.path_params.at("id"));
    // The case must belong to the caller's workspace. Its conversation is the first chat with this
    // case_id, or NULL when there is none.
    auto c = id ? s.db.row("SELECT c.id, c.name, c.case_number, c.is_trashed, c.created_at, cl.name AS client_name, cl.type AS client_type, "
                           "(SELECT ch.id FROM chats ch WHERE ch.case_id = c.id LIMIT 1) AS chat_id "
                           "FROM cases c LEFT JOIN clients cl ON cl.id = c.client_id WHERE c.id = ? AND c.workspace_id = ?",
                           {*id, scope.workspace_id})
                : std::nullopt;
    if (!c) throw ApiError(404, "id", kCaseNotFound, "Case not found");
    // Members reach a case through its conversation: who is in it may see the case's record.
    std::int64_t chat_id = (*c)["chat_id"].is_number_integer() ? (*c)["chat_id"].get<std::int64_t>() : 0;
    // Either the Case tab's Get right or being a participant in the case's conversation grants
    // access. The participant query runs only when the role check fails and a chat exists.
    bool allowed = role_allows(s, scope, "Case", TabAction::Get) ||
                   (chat_id && s.db.row("SELECT 1 AS ok FROM chat_participants WHERE chat_id = ? AND member_id = ?",
                                        {chat_id, scope.member_id}));
    if (!allowed) throw ApiError(403, "case", codes::PERMISSION_DENIED, "Permission denied");
    Json members = Json::array();
    // Only active participants are listed, ordered by display name.
    if (chat_id)
        for (const auto& p : s.db.rows("SELECT mb.id, mb.display_name FROM chat_participants p JOIN members mb ON mb.id = p.member_id "
                                       "WHERE p.chat_id = ? AND mb.status = 'active' ORDER BY mb.display_name",
                                       {chat_id}))
            members.push_back({{"id", id_text(p["id"])}, {"name", p["display_name"]}});
    return http::ok({{"id", id_text((*c)["id"])},
                     {"name", (*c)["name"]},
                     {"case_number", (*c)["case_number"]},
                     {"is_trashed", (*c)["is_trashed"] != 0},
                     {"created_at", (*c)["created_at"]},
                     {"client", (*c)["client_name"].is_null() ? Json(nullptr)
                                                                : Json{{"name", (*c)["client_name"]}, {"type", (*c)["client_type"]}}},
                     {"chat_id", id_text((*c)["chat_id"])},
                     {"members", members}});
}

}  // namespace

// Registers the directory's read-only GET routes.
void register_directory_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/team/lookup", bind(s, team_lookup));
    router.add("GET", "/v2/dropdowns/workspace/clients", bind(s, clients_dropdown));
    router.add("GET", "/v2/dropdowns/workspace/cases", bind(s, cases_dropdown));
    // After the fixed paths under /team and /cases, which the patterns would otherwise take.
    router.add("GET", "/v2/team/{id}", bind(s, team_member));
    router.add("GET", "/v2/cases/{id}", bind(s, case_record));
}

}  // namespace api
