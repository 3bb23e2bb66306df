// The member's own account: data, password and deletion.
#include "core/crypto.h"
#include "api/realtime.h"
#include "api/services.h"
#include "http/body.h"
#include "http/cookies.h"
#include "rules/password_policy.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Only these six columns leave the server; the password hash and the deletion and verification
// fields stay out.
Json profile_of(const Json& u) {
    return {{"id", u["id"]},
            {"name", u["name"]},
            {"email", u["email"]},
            {"phone", u["phone"]},
            {"native_language", u["native_language"]},
            {"calendar_type", u["calendar_type"]}};
}

Json current_user(const Services& s, const SignedIn& who) {
    auto u = s.db.row("SELECT * FROM users WHERE id = ?", {who.user_id});
    // A missing user row answers 440 rather than 404, as a session problem.
    if (!u) throw ApiError(440, "session", codes::SESSION_NOT_FOUND, "Session not found");
    return *u;
}

// Accepts up to 32 characters of digits, '+', spaces, '-' and parentheses. An empty number passes,
// so the phone can be cleared.
bool valid_phone(const std::string& p) {
    if (p.size() > 32) return false;
    for (char c : p)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == ' ' || c == '-' || c == '(' || c == ')'))
            return false;
    return true;
}

Response get_profile(Services& s, Request& r) {
    auto who = require_signed_in(s, r);
    return http::ok(profile_of(current_user(s, who)));
}

Response update_profile(Services& s, Request& r) {
    auto who = require_signed_in(s, r);
    auto body = http::parse_object(r);
    auto user = current_user(s, who);
    auto name = http::require_string(body, "name", 100);
    auto email = http::require_string(body, "email", 254);
    if (!http::looks_like_email(email)) throw ApiError(422, "email", codes::INVALID_INPUT, "Invalid email");
    // A missing phone becomes empty and so clears the stored one.
    auto phone = http::optional_string(body, "phone", 64).value_or("");
    if (!valid_phone(phone)) throw ApiError(422, "phone", codes::INVALID_DATA, "Invalid phone number");
    // Without native_language the stored value is kept, and it must still be en or ar.
    auto language = http::optional_string(body, "native_language", 8).value_or(user["native_language"].get<std::string>());
    if (language != "en" && language != "ar")
        throw ApiError(422, "native_language", codes::INVALID_DATA, "native_language must be \"en\" or \"ar\"");
    // The uniqueness check and the update share the transaction, so the email found free is the
    // one written.
    store::Db::Transaction tx(s.db);
    auto taken = s.db.row("SELECT id FROM users WHERE email = ? AND id <> ?", {email, who.user_id});
    if (taken) throw ApiError(409, "email", "ERA_0001", "Email already exists");
    bool email_changed = email != user["email"].get<std::string>();
    // Changing the email resets email_verified to 0; the flag is bound as 0 or 1 for the CASE.
    s.db.exec(
        "UPDATE users SET name = ?, email = ?, phone = ?, native_language = ?, "
        "email_verified = CASE WHEN ? THEN 0 ELSE email_verified END WHERE id = ?",
        {name, email, phone, language, static_cast<std::int64_t>(email_changed), who.user_id});
    // The name is how the member appears in every office they belong to.
    bool name_changed = name != user["name"].get<std::string>();
    // The member rows are read before the rename so each membership that is not removed can be
    // announced after commit. Removed memberships also get the new name but no event.
    auto workspaces = name_changed ? s.db.rows("SELECT id, workspace_id FROM members WHERE user_id = ? AND status <> 'removed'",
                                               {who.user_id})
                                   : Json::array();
    if (name_changed) s.db.exec("UPDATE members SET display_name = ? WHERE user_id = ?", {name, who.user_id});
    tx.commit();
    // Notifications follow the commit, so listeners see the new name.
    if (s.live)
        for (const auto& m : workspaces)
            s.live->notify_mutation(m["workspace_id"].get<std::int64_t>(), "team-mutation", "update", m["id"],
                                    {{"id", m["id"]}, {"display_name", name}});
    return http::ok(profile_of(current_user(s, who)), "Profile updated successfully");
}

Response update_password(Services& s, Request& r) {
    auto who = require_signed_in(s, r);
    auto body = http::parse_object(r);
    auto old_password = http::require_string(body, "oldPassword", 256);
    auto new_password = http::require_string(body, "newPassword", 256);
    // The new password is checked against the policy before the old one is verified.
    if (auto problem = rules::password_problem(new_password))
        throw ApiError(422, "newPassword", codes::INVALID_PASSWORD, *problem);
    auto user = current_user(s, who);
    // A missing hash becomes an empty string before verification.
    auto hash = user["password_hash"].is_string() ? user["password_hash"].get<std::string>() : std::string();
    if (!core::verify_password(old_password, hash))
        throw ApiError(400, "oldPassword", codes::INVALID_PASSWORD, "Invalid password");
    s.db.exec("UPDATE users SET password_hash = ? WHERE id = ?", {core::hash_password(new_password), who.user_id});
    // Other sign-ins made with the old password end, sockets included; this one stays.
    auto ended = s.db.rows("SELECT id_hash FROM sessions WHERE user_id = ? AND id_hash <> ? AND ended_at IS NULL",
                           {who.user_id, who.session_hash});
    s.db.exec("UPDATE sessions SET ended_at = ? WHERE user_id = ? AND id_hash <> ? AND ended_at IS NULL",
              {store::now_iso(), who.user_id, who.session_hash});
    if (s.live)
        for (const auto& row : ended) s.live->end_session(row["id_hash"].get<std::string>());
    return http::ok(nullptr, "Password changed successfully");
}

Response delete_account(Services& s, Request& r) {
    auto who = require_signed_in(s, r);
    // Owners are refused before anything changes.
    if (s.db.row("SELECT 1 AS ok FROM workspaces WHERE owner_user_id = ?", {who.user_id}))
        throw ApiError(409, "account", codes::OPERATION_NOT_ALLOWED,
                       "A workspace owner cannot delete the account; transfer the workspace first");
    auto now = store::now_iso();
    // Open sessions are read outside the transaction so their sockets can be ended once it
    // commits.
    auto sessions = s.db.rows("SELECT id_hash FROM sessions WHERE user_id = ? AND ended_at IS NULL", {who.user_id});
    store::Db::Transaction tx(s.db);
    // The address is freed for a new account; the record stays for what others still reference.
    s.db.exec(
        "UPDATE users SET deleted_at = ?, email = 'deleted-' || id || '-' || ? || '@deleted.invalid', "
        "password_hash = NULL, phone = '' WHERE id = ?",
        {now, core::random_token().substr(0, 8), who.user_id});
    // Every membership is marked removed with its fcm_token cleared, and sessions end and devices
    // go in the same transaction.
    s.db.exec("UPDATE members SET status = 'removed', fcm_token = NULL WHERE user_id = ?", {who.user_id});
    s.db.exec("UPDATE sessions SET ended_at = ? WHERE user_id = ? AND ended_at IS NULL", {now, who.user_id});
    s.db.exec("DELETE FROM devices WHERE user_id = ?", {who.user_id});
    tx.commit();
    if (s.live)
        for (const auto& row : sessions) s.live->end_session(row["id_hash"].get<std::string>());
    Response res = http::ok(nullptr, "Account deleted successfully");
    // The session cookie is cleared along with the answer.
    res.add_header("Set-Cookie", http::clear_cookie(kSessionCookie, false));
    return res;
}

}  // namespace

// Profile routes need only a signed-in user, not membership of an office.
void register_profile_routes(http::Router& router, Services& s) {
    router.add("GET", "/v2/profile", bind(s, get_profile));
    router.add("PATCH", "/v2/profile", bind(s, update_profile));
    router.add("PATCH", "/v2/profile/update-password", bind(s, update_password));
    router.add("DELETE", "/v2/profile", bind(s, delete_account));
}

}  // namespace api
