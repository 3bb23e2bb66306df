/*
 * Holds the Services helpers together with the sign-in and membership checks that HTTP routes and
 * socket handshakes share. A session is found through the hash of its cookie token, and the raw
 * token is never written to the database. signed_in returns the user and hash, require_signed_in
 * turns a missing session into a 440, and require_member resolves the x-workspace-id header to the
 * workspace row and the caller's active member row. role_allows reads per-tab permissions for
 * members who are not owners, and start_session writes the row that signed_in later finds.
 */
#include "core/crypto.h"
#include "api/services.h"
#include "http/body.h"
#include "http/cookies.h"

#include <iostream>
#include <mutex>

namespace api {
using http::ApiError;
namespace codes = http::codes;

std::string Services::public_url() const {
    if (!config.public_url.empty()) return config.public_url;
    return "http://localhost:" + std::to_string(config.port);
}

void Services::send_mail(const std::string& to, const std::string& subject, const std::string& body,
                         const std::string& code, const std::string& verification_token,
                         const std::string& link) const {
    // Optional fields left empty are stored as NULL, not as empty text.
    db.exec(
        "INSERT INTO outbox (to_email, subject, body, code, verification_token, link, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {to, subject, body, code.empty() ? store::Value(nullptr) : code,
         verification_token.empty() ? store::Value(nullptr) : verification_token,
         link.empty() ? store::Value(nullptr) : link, store::now_iso()});
    // The static mutex keeps the console lines of concurrent mails from interleaving; the database
    // insert happens before the lock and outside it.
    static std::mutex out;
    std::lock_guard lock(out);
    std::cout << "MAIL to=" << to << " subject=\"" << subject << "\"" << (code.empty() ? "" : " code=" + code)
              << (link.empty() ? "" : " link=" + link) << '\n'
              << std::flush;
}

std::optional<SignedIn> signed_in(const Services& s, const http::Request& r) {
    auto cookie = http::cookie_value(r.header("cookie"), kSessionCookie);
    // Only a 64-character cookie is looked up; a cookie of any other length reads as signed out
    // without a database query.
    if (!cookie || cookie->size() != 64) return std::nullopt;
    auto hash = core::token_hash(*cookie);
    // The session must not be ended or expired, and its user must not be deleted; expiry is
    // compared against the current time as ISO text.
    auto row = s.db.row(
        "SELECT s.user_id FROM sessions s JOIN users u ON u.id = s.user_id "
        "WHERE s.id_hash = ? AND s.ended_at IS NULL AND s.expires_at > ? AND u.deleted_at IS NULL",
        {hash, store::now_iso()});
    if (!row) return std::nullopt;
    // The hash is returned as well, so the session's realtime sockets can be found later.
    return SignedIn{(*row)["user_id"].get<std::int64_t>(), hash};
}

SignedIn require_signed_in(const Services& s, const http::Request& r) {
    auto who = signed_in(s, r);
    if (!who) throw ApiError(440, "session", codes::SESSION_NOT_FOUND, "Session not found");
    return *who;
}

std::optional<Json> active_member(const Services& s, std::int64_t user_id, std::int64_t workspace_id) {
    return s.db.row("SELECT * FROM members WHERE user_id = ? AND workspace_id = ? AND status = 'active'",
                    {user_id, workspace_id});
}

MemberScope require_member(const Services& s, const http::Request& r, InvalidWorkspace mode) {
    MemberScope scope;
    scope.who = require_signed_in(s, r);
    // A missing header is always a 422, whatever the mode; the mode only sets the status for an
    // unknown workspace or a non-member, 403 by default and 422 with Unprocessable.
    const auto& header = r.header("x-workspace-id");
    if (header.empty())
        throw ApiError(422, "x-workspace-id", codes::WORKSPACE_ID_NOT_PROVIDED, "Workspace ID not provided");
    auto id = http::parse_id_text(header);
    // An id that does not parse skips both queries and is reported as a workspace that is inactive
    // or not found.
    auto ws = id ? s.db.row("SELECT * FROM workspaces WHERE id = ?", {*id}) : std::nullopt;
    auto member = ws ? active_member(s, scope.who.user_id, *id) : std::nullopt;
    if (!member) {
        int status = mode == InvalidWorkspace::Unprocessable ? 422 : 403;
        if (!ws)
            throw ApiError(status, "x-workspace-id", codes::WORKSPACE_INACTIVE_OR_NOT_FOUND,
                           "Workspace is inactive or not found");
        throw ApiError(status, "x-workspace-id", codes::USER_NOT_WORKSPACE_MEMBER, "User is not a workspace member");
    }
    scope.workspace_id = *id;
    scope.workspace = std::move(*ws);
    scope.member = std::move(*member);
    scope.member_id = scope.member["id"].get<std::int64_t>();
    return scope;
}

bool role_allows(const Services& s, const MemberScope& scope, const std::string& tab, TabAction action) {
    // Owners skip the permission table entirely.
    if (scope.member["is_owner"].get<std::int64_t>() != 0) return true;
    // The column comes from this fixed choice, never from input.
    const char* column = action == TabAction::Get ? "can_get" : action == TabAction::Create ? "can_create" : "can_settings";
    // Any matching row grants the action; for example, TabAction::Create checks rp.can_create = 1
    // for the member's role on the tab with that name.
    return s.db
        .row(std::string("SELECT 1 AS ok FROM role_permissions rp JOIN tabs t ON t.id = rp.tab_id "
                         "WHERE rp.role_id = ? AND t.name = ? AND rp.") + column + " = 1",
             {scope.member["role_id"], tab})
        .has_value();
}

std::string start_session(const Services& s, std::int64_t user_id, const std::string& fingerprint) {
    // Only the token's hash goes into the database; the raw token goes to the client in the
    // cookie. Row and cookie share one lifetime, so 30 session days gives 2,592,000 seconds.
    auto token = core::random_token();
    s.db.exec("INSERT INTO sessions (id_hash, user_id, fingerprint, created_at, expires_at) VALUES (?, ?, ?, ?, ?)",
              {core::token_hash(token), user_id, fingerprint, store::now_iso(), store::iso_after(s.config.session_days * 86400)});
    return http::session_cookie(kSessionCookie, token, s.config.session_days * 86400, false);
}

}  // namespace api
