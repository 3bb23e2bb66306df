// Invitations: an owner or team manager invites by e-mail; the link's token
// joins the workspace and, for a new person, lets them choose a first password.
#include "core/crypto.h"
#include "api/groups.h"
#include "api/realtime.h"
#include "api/services.h"
#include "http/body.h"
#include "rules/password_policy.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Invitation lifetime in days. It is multiplied by 86400 seconds to compute expires_at.
constexpr std::int64_t kInvitationDays = 7;

// Checks the Team create right, then validates every entry before anything is inserted. Addresses
// of active members are collected so that a single 409 lists them all. Only after that are
// invitations stored and mailed one by one, each with a fresh random token whose hash is stored
// while the raw token goes only into the link.
Response invite(Services& s, Request& r) {
    auto scope = require_member(s, r);
    if (!role_allows(s, scope, "Team", TabAction::Create)) throw ApiError(403, "team", codes::PERMISSION_DENIED, "Permission denied");
    auto body = http::parse_object(r);
    if (!body.contains("emails") || !body["emails"].is_array() || body["emails"].empty() || body["emails"].size() > 50)
        throw ApiError(422, "emails", codes::REQUIRED_FIELD, "emails must be a list of 1 to 50 addresses");
    // A null value means no role. A value that does not parse, or that is not a role of this
    // workspace, fails with 422 naming its field.
    auto role_of = [&](const Json& value, const std::string& field) -> std::optional<std::int64_t> {
        if (value.is_null()) return std::nullopt;
        auto role = http::parse_id(value);
        if (!role || !s.db.row("SELECT 1 AS ok FROM roles WHERE id = ? AND workspace_id = ?", {*role, scope.workspace_id}))
            throw ApiError(422, field, codes::INVALID_DATA, "Unknown role");
        return role;
    };
    // One role for a plain list of addresses, or a role per entry ({email, roleId}).
    auto shared_role = body.contains("role_id") ? role_of(body["role_id"], "role_id") : std::nullopt;
    struct Entry {
        std::string email;
        std::optional<std::int64_t> role;
    };
    std::vector<Entry> entries;
    std::vector<http::FieldError> taken;
    for (std::size_t i = 0; i < body["emails"].size(); ++i) {
        const auto& e = body["emails"][i];
        const std::string field = "emails." + std::to_string(i) + ".email";
        Entry entry{.role = shared_role};
        if (e.is_object()) {
            if (!e.contains("email") || !e["email"].is_string()) throw ApiError(422, field, codes::REQUIRED_FIELD, "Email is required");
            entry.email = e["email"].get<std::string>();
            if (e.contains("roleId")) entry.role = role_of(e["roleId"], "emails." + std::to_string(i) + ".roleId");
        } else if (e.is_string()) {
            entry.email = e.get<std::string>();
        }
        // An entry that is neither a string nor an object leaves email empty and fails here.
        if (entry.email.empty() || !http::looks_like_email(entry.email))
            throw ApiError(422, e.is_object() ? field : "emails", codes::INVALID_INPUT, "Invalid email");
        // Only active members count as taken, so the address of an inactive member can be invited
        // again.
        if (s.db.row("SELECT 1 AS ok FROM members m JOIN users u ON u.id = m.user_id WHERE m.workspace_id = ? "
                     "AND m.status = 'active' AND u.email = ?",
                     {scope.workspace_id, entry.email}))
            taken.push_back({e.is_object() ? field : "emails", codes::ALREADY_MEMBERS, entry.email + " is already a member of this workspace"});
        entries.push_back(std::move(entry));
    }
    if (!taken.empty()) throw ApiError(409, "Some emails are already active members in this workspace", taken);
    Json created = Json::array();
    for (const auto& [email, role] : entries) {
        auto token = core::random_token();
        auto id = s.db.insert(
            "INSERT INTO invitations (workspace_id, email, token_hash, role_id, invited_by_member_id, created_at, "
            "expires_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {scope.workspace_id, email, core::token_hash(token), role ? store::Value(*role) : store::Value(nullptr),
             scope.member_id, store::now_iso(), store::iso_after(kInvitationDays * 86400)});
        std::string link = s.public_url() + "/auth/verify-invitation?token=" + token;
        s.send_mail(email, "You are invited to " + scope.workspace["name"].get<std::string>() + " on Kelvora",
                    "Open this link to join: " + link, "", "", link);
        created.push_back({{"id", id}, {"email", email}});
    }
    return http::ok(created, "Invitations sent", nullptr, 201);
}

// Looks up by the hash of the presented token, and only while expires_at is later than now, so an
// expired invitation reads as absent.
std::optional<Json> invitation_by_token(const Services& s, const std::string& token) {
    return s.db.row("SELECT * FROM invitations WHERE token_hash = ? AND expires_at > ?", {core::token_hash(token), store::now_iso()});
}

// Runs in one transaction. An already accepted invitation gives 409. An unknown address gets a new
// users row with email_verified set and no password. The member row is inserted, or set active
// again when one exists for this workspace and user. isNewUser is true exactly when the user has
// no password yet, which is also the condition set_password requires.
Response verify(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "t", 256);
    store::Db::Transaction tx(s.db);
    auto inv = invitation_by_token(s, token);
    if (!inv) throw ApiError(400, "t", codes::INVALID_TOKEN, "Invalid or expired token");
    if (!(*inv)["accepted_at"].is_null())
        throw ApiError(409, "t", codes::INVITATION_ACCEPTED, "Invitation accepted, please login to join");
    auto email = (*inv)["email"].get<std::string>();
    auto user = s.db.row("SELECT * FROM users WHERE email = ? AND deleted_at IS NULL", {email});
    bool is_new = !user || (*user)["password_hash"].is_null();
    std::int64_t user_id;
    if (user) {
        user_id = (*user)["id"].get<std::int64_t>();
    } else {
        user_id = s.db.insert("INSERT INTO users (email, name, email_verified, created_at) VALUES (?, ?, 1, ?)",
                              {email, email.substr(0, email.find('@')), store::now_iso()});
    }
    auto name = user ? (*user)["name"].get<std::string>() : email.substr(0, email.find('@'));
    s.db.exec(
        "INSERT INTO members (workspace_id, user_id, role_id, display_name, created_at) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (workspace_id, user_id) DO UPDATE SET status = 'active'",
        {(*inv)["workspace_id"], user_id, (*inv)["role_id"], name.empty() ? email : name, store::now_iso()});
    s.db.exec("UPDATE invitations SET accepted_at = ? WHERE id = ?", {store::now_iso(), (*inv)["id"]});
    // The member is read back inside the transaction because ON CONFLICT may update instead of
    // insert, so the id cannot be taken from the statement.
    auto member = s.db.row("SELECT id FROM members WHERE workspace_id = ? AND user_id = ?", {(*inv)["workspace_id"], user_id});
    tx.commit();
    // Joining public groups and sending the live notice happen only after commit, and only when
    // the member row was found.
    if (member) join_public_groups(s, (*inv)["workspace_id"].get<std::int64_t>(), (*member)["id"].get<std::int64_t>());
    if (s.live && member)
        s.live->notify_mutation((*inv)["workspace_id"].get<std::int64_t>(), "team-mutation", "create", (*member)["id"],
                                {{"id", (*member)["id"]}, {"display_name", name.empty() ? email : name}});
    return http::ok({{"isNewUser", is_new}}, "Invitation verified successfully");
}

// The password policy is checked before any lookup. Every failing condition on the invitation or
// user returns the same 400, so the reply does not show which condition failed.
Response set_password(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto password = http::require_string(body, "newPassword", 256);
    auto token = http::require_string(body, "t", 256, /*allow_blank=*/true);
    if (auto problem = rules::password_problem(password))
        throw ApiError(422, "newPassword", codes::INVALID_PASSWORD, *problem);
    store::Db::Transaction tx(s.db);
    auto inv = invitation_by_token(s, token);
    auto user = inv ? s.db.row("SELECT * FROM users WHERE email = ? AND deleted_at IS NULL", {(*inv)["email"]})
                    : std::nullopt;
    // Only an accepted invitation of a person without a password may set one; anything else needs the login.
    if (!inv || (*inv)["accepted_at"].is_null() || !(*inv)["password_set_at"].is_null() || !user ||
        !(*user)["password_hash"].is_null())
        throw ApiError(400, "t", codes::INVALID_TOKEN, "Invalid or expired token");
    auto user_id = (*user)["id"].get<std::int64_t>();
    s.db.exec("UPDATE users SET password_hash = ?, email_verified = 1 WHERE id = ?", {core::hash_password(password), user_id});
    // Setting password_set_at makes the check above reject any second use of the same token for
    // this step.
    s.db.exec("UPDATE invitations SET password_set_at = ? WHERE id = ?", {store::now_iso(), (*inv)["id"]});
    const auto& fingerprint = r.header("fingerprint");
    // The invitation link proved the address, so this device counts as verified.
    if (!fingerprint.empty())
        s.db.exec("INSERT OR IGNORE INTO devices (user_id, fingerprint, verified_at) VALUES (?, ?, ?)",
                  {user_id, fingerprint, store::now_iso()});
    tx.commit();
    Response res = http::ok(nullptr, "Password created successfully");
    // The session starts after commit and is tied to the given fingerprint, which may be empty.
    res.add_header("Set-Cookie", start_session(s, user_id, fingerprint));
    return res;
}

}  // namespace

void register_team_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/team/invite", bind(s, invite));
    router.add("POST", "/v2/team/verify", bind(s, verify));
    router.add("PATCH", "/v2/authentication/set-password", bind(s, set_password));
}

}  // namespace api
