// Sign-in, device verification, password recovery and sign-out.
#include "api/google_standin.h"
#include "api/realtime.h"
#include "api/services.h"
#include "core/crypto.h"
#include "core/verification_store.h"
#include "http/body.h"
#include "http/cookies.h"
#include "rules/password_policy.h"
#include "rules/verification.h"

#include <algorithm>
#include <cctype>

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Handles the authentication routes: password sign-in with a per-address failure throttle, mailed
// one-time codes that verify an address and a device, password recovery, sign-out and Google
// sign-in. Password and Google sign-in both end in finish_sign_in, which either starts a session
// at once or issues a "signin" code that verify_sign_in_code later accepts. Recovery runs
// forget_password, then verify_reset_code, then reset_password, each step carrying the
// verificationToken, and resend_code adds a new code to the same chain. Codes live in the
// verifications table grouped by chain_hash, and a chain is spent once its rows get used_at.
// read_email allows at most 254 characters and answers 422 for a malformed address.
std::string read_email(const Json& body) {
    auto email = http::require_string(body, "email", 254);
    if (!http::looks_like_email(email)) throw ApiError(422, "email", codes::INVALID_INPUT, "Invalid email");
    return email;
}

// Raises a 422 carrying the policy's own message under the given field name, so sign-in reports
// under "password" and reset under "newPassword".
void check_new_password(const std::string& field, const std::string& password) {
    if (auto problem = rules::password_problem(password))
        throw ApiError(422, field, codes::INVALID_PASSWORD, *problem);
}

// Verifying an unknown account's password still costs one hash check, so timing does not tell accounts apart.
const std::string& decoy_hash() {
    // The static is built once, on the first call, from a random token, so every later call
    // returns the same decoy for the life of the process.
    static const std::string hash = core::hash_password(core::random_token());
    return hash;
}

// Mails a code with the texts of its purpose ("signin" or "reset").
void mail_code(const Services& s, const std::string& email, const std::string& purpose, const core::IssuedCode& issued) {
    // Any purpose other than "reset" gets the sign-in texts; send_mail also receives the bare code
    // and token next to the rendered body.
    bool reset = purpose == "reset";
    std::string subject = reset ? "Your Kelvora password reset code" : "Your Kelvora verification code";
    std::string body = (reset ? "Use this code to reset your password: " : "Use this code to verify your sign-in: ") +
                       issued.code + "\nThe code expires in 10 minutes.";
    s.send_mail(email, subject, body, issued.code, issued.token);
}

bool device_known(const Services& s, std::int64_t user_id, const std::string& fingerprint) {
    // A request without a fingerprint header never counts as a known device, so it always goes
    // through a mailed code.
    if (fingerprint.empty()) return false;
    return s.db.row("SELECT 1 AS ok FROM devices WHERE user_id = ? AND fingerprint = ?", {user_id, fingerprint})
        .has_value();
}

// Either signs in at once (known device, verified address) or mails a code and answers its token.
Response finish_sign_in(const Services& s, const Json& user, const Request& r, bool with_email_field) {
    auto user_id = user["id"].get<std::int64_t>();
    // The same fingerprint is stored with an issued code, so verify_sign_in_code can register this
    // device once the code is accepted.
    const auto& fingerprint = r.header("fingerprint");
    bool device_ok = device_known(s, user_id, fingerprint);
    bool email_ok = user["email_verified"].get<std::int64_t>() != 0;
    Json data = {{"isDeviceVerified", device_ok}, {"isEmailAddressVerified", email_ok}};
    // Only the Google route passes with_email_field as true.
    if (with_email_field) data["emailAddress"] = user["email"];
    // Both checks must hold; a known device with an unverified address (device_ok true, email_ok
    // false) still gets a code.
    if (device_ok && email_ok) {
        Response res = http::ok(data, "Signed in successfully");
        res.add_header("Set-Cookie", start_session(s, user_id, fingerprint));
        return res;
    }
    // Only the code's token goes back to the client; the code itself travels only by mail.
    auto issued = core::issue_code(s.db, user_id, "signin", fingerprint);
    mail_code(s, user["email"].get<std::string>(), "signin", issued);
    data["verificationToken"] = issued.token;
    return http::ok(data, "Verification code sent to your email");
}

std::optional<Json> find_user(const Services& s, const std::string& email) {
    // Rows with deleted_at set are treated as if no account existed.
    return s.db.row("SELECT * FROM users WHERE email = ? AND deleted_at IS NULL", {email});
}

Response signin(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto email = read_email(body);
    auto password = http::require_string(body, "password", 256);
    http::optional_string(body, "turnstile_token", 4096);  // the bot check is off in this build
    // The sign-in password also goes through the policy, so a password it rejects fails with 422
    // before any throttle check or lookup.
    check_new_password("password", password);
    std::string key = email;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    auto now = rules::FailureThrottle::Clock::now();
    // A blocked address is refused before the lookup and the hash check, so throttled attempts
    // cost no hashing.
    if (s.sign_in_failures.blocked(key, now))
        throw ApiError(429, "email", codes::RESOURCE_LIMIT_EXCEEDED, "Too many failed sign-ins; try again later");
    auto user = find_user(s, email);
    // An unknown user, or one whose password_hash is not a string (null, say), is checked against
    // the decoy, so every attempt costs one verification.
    bool valid = core::verify_password(password, user ? (*user)["password_hash"].is_string()
                                                      ? (*user)["password_hash"].get<std::string>()
                                                      : decoy_hash()
                                                : decoy_hash());
    // Both cases give the same 401 naming both fields, so the answer does not say which one was
    // wrong.
    if (!user || !valid) {
        s.sign_in_failures.failed(key, now);
        throw ApiError(401, "Invalid email or password",
                       {http::FieldError{Json::array({"email", "password"}), codes::INVALID_CREDENTIALS,
                                         "Invalid email or password"}});
    }
    // The throttle hears of success before the device and address checks, which may still demand a
    // code.
    s.sign_in_failures.succeeded(key);
    return finish_sign_in(s, *user, r, false);
}

Response verify_sign_in_code(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "verificationToken", 256);
    auto code = http::require_string(body, "code", 32);
    // The accepted row supplies the user and the fingerprint saved when the code was issued.
    auto record = core::accept_code(s.db, token, code, "signin");
    auto user_id = record["user_id"].get<std::int64_t>();
    auto fingerprint = record["fingerprint"].get<std::string>();
    // Marking the whole chain used spends every code in it, resent ones included, so none of them
    // can sign in again.
    s.db.exec("UPDATE verifications SET used_at = ? WHERE chain_hash = ?", {store::now_iso(), record["chain_hash"]});
    // Accepting a mailed code proves the address, so the user counts as verified from here on.
    s.db.exec("UPDATE users SET email_verified = 1 WHERE id = ?", {user_id});
    // Without a fingerprint the session still starts but no device is remembered, so the next
    // sign-in asks for a code again; a device already recorded keeps its first verified_at.
    if (!fingerprint.empty())
        s.db.exec("INSERT OR IGNORE INTO devices (user_id, fingerprint, verified_at) VALUES (?, ?, ?)",
                  {user_id, fingerprint, store::now_iso()});
    Response res = http::ok(nullptr, "Email verified successfully");
    res.add_header("Set-Cookie", start_session(s, user_id, fingerprint));
    return res;
}

Response forget_password(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto email = read_email(body);
    auto user = find_user(s, email);
    // The same answer for unknown addresses, so the route does not reveal who has an account.
    if (!user) return http::ok({{"verificationToken", core::random_token()}}, "Verification code sent to your email");
    // Reset codes carry no fingerprint.
    auto issued = core::issue_code(s.db, (*user)["id"].get<std::int64_t>(), "reset", "");
    mail_code(s, email, "reset", issued);
    return http::ok({{"verificationToken", issued.token}}, "Verification code sent to your email");
}

Response verify_reset_code(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "verificationToken", 256);
    auto code = http::require_string(body, "code", 32);
    // The returned row is not needed; reset_password later looks for a verified, unused and
    // unexpired code in the chain.
    core::accept_code(s.db, token, code, "reset");
    return http::ok(nullptr, "OTP verified successfully");
}

Response reset_password(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto password = http::require_string(body, "newPassword", 256);
    // A blank token passes parsing; whether it names a chain is left to the lookup below.
    auto token = http::require_string(body, "verificationToken", 256, /*allow_blank=*/true);
    check_new_password("newPassword", password);
    // The lookup and the three updates run inside one transaction that is committed only after the
    // last update.
    store::Db::Transaction tx(s.db);
    // Any token of the recovery chain works, as long as one of its codes was accepted in time.
    auto row = s.db.row(
        "SELECT v.user_id, v.chain_hash FROM verifications v WHERE v.token_hash = ? AND v.purpose = 'reset' "
        "AND EXISTS (SELECT 1 FROM verifications w WHERE w.chain_hash = v.chain_hash AND w.verified_at IS NOT NULL "
        "AND w.used_at IS NULL AND w.expires_at > ?)",
        {core::token_hash(token), store::now_iso()});
    if (!row) throw ApiError(400, "verificationToken", codes::INVALID_VERIFICATION_TOKEN, "Invalid verification token");
    auto user_id = (*row)["user_id"].get<std::int64_t>();
    auto now = store::now_iso();
    // The reset also marks the address verified, since the code reached the user through it.
    s.db.exec("UPDATE users SET password_hash = ?, email_verified = 1 WHERE id = ?", {core::hash_password(password), user_id});
    // Spending the chain makes every token of it useless for a second reset.
    s.db.exec("UPDATE verifications SET used_at = ? WHERE chain_hash = ?", {now, (*row)["chain_hash"]});
    // A new password ends every sign-in made with the old one, sockets included.
    auto ended = s.db.rows("SELECT id_hash FROM sessions WHERE user_id = ? AND ended_at IS NULL", {user_id});
    // The ids were collected first because this update sets ended_at, after which the same query
    // would return nothing.
    s.db.exec("UPDATE sessions SET ended_at = ? WHERE user_id = ? AND ended_at IS NULL", {now, user_id});
    tx.commit();
    // Sockets are closed only after commit, and only when a realtime hub is configured.
    if (s.live)
        for (const auto& row : ended) s.live->end_session(row["id_hash"].get<std::string>());
    return http::ok(nullptr, "Password reset successfully");
}

Response resend_code(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto token = http::require_string(body, "verificationToken", 256);
    // The token must belong to a user that is not deleted and to a chain none of whose codes has
    // been used; any purpose matches, so sign-in and reset chains can both be resent.
    auto row = s.db.row(
        "SELECT v.*, u.email FROM verifications v JOIN users u ON u.id = v.user_id "
        "WHERE v.token_hash = ? AND u.deleted_at IS NULL AND NOT EXISTS "
        "(SELECT 1 FROM verifications w WHERE w.chain_hash = v.chain_hash AND w.used_at IS NOT NULL)",
        {core::token_hash(token)});
    if (!row) throw ApiError(400, "verificationToken", codes::INVALID_VERIFICATION_TOKEN, "Invalid verification token");
    auto purpose = (*row)["purpose"].get<std::string>();
    // The new code joins the old one's chain, keeps its purpose and fingerprint, and gets a fresh
    // token.
    auto issued = core::issue_code(s.db, (*row)["user_id"].get<std::int64_t>(), purpose,
                             (*row)["fingerprint"].get<std::string>(), (*row)["chain_hash"].get<std::string>());
    // The superseded code can no longer be used: it expires now, so trying it answers "OTP has
    // expired" rather than the limit of wrong tries, which the member never reached.
    s.db.exec("UPDATE verifications SET expires_at = ? WHERE token_hash = ? AND expires_at > ?",
              {store::now_iso(), core::token_hash(token), store::now_iso()});
    // The mail goes to the user's stored address from the join, never to anything taken from the
    // request.
    mail_code(s, (*row)["email"].get<std::string>(), purpose, issued);
    return http::ok({{"verificationToken", issued.token}}, "Verification code sent successfully");
}

Response signout(Services& s, Request& r) {
    // Without a valid session nothing is ended, yet the answer and the cleared cookie are the
    // same, so signing out twice still succeeds.
    if (auto who = signed_in(s, r)) {
        s.db.exec("UPDATE sessions SET ended_at = ? WHERE id_hash = ?", {store::now_iso(), who->session_hash});
        if (s.live) s.live->end_session(who->session_hash);
    }
    Response res = http::ok({{"code", "SUM_0005"}}, "Signed out successfully");
    res.add_header("Set-Cookie", http::clear_cookie(kSessionCookie, false));
    return res;
}

Response google(Services& s, Request& r) {
    auto body = http::parse_object(r);
    GoogleExchange exchange;
    exchange.code = http::require_string(body, "code", 256);
    // Sent by the desktop window, which started the authorization in the browser itself.
    exchange.code_verifier = http::optional_string(body, "code_verifier", 128).value_or("");
    exchange.redirect_uri = http::optional_string(body, "redirect_uri", 512).value_or("");
    // The address comes from the Google exchange; this route never creates an account, so an
    // unknown address answers 404.
    const std::string email = redeem_google_code(s, exchange);
    auto user = find_user(s, email);
    if (!user) throw ApiError(404, "email", codes::USER_NOT_FOUND, "User not found");
    // Google has verified the address itself.
    s.db.exec("UPDATE users SET email_verified = 1 WHERE id = ?", {(*user)["id"]});
    (*user)["email_verified"] = 1;
    // The in-memory row was updated to match, so finish_sign_in sees the address as verified and
    // only the device decides whether a code is sent.
    return finish_sign_in(s, *user, r, true);
}

}  // namespace

// Every handler is bound to the same Services; reset-password is the only PATCH route and sign-out
// the only GET.
void register_auth_routes(http::Router& router, Services& s) {
    router.add("POST", "/v2/authentication/signin", bind(s, signin));
    router.add("POST", "/v2/authentication/verify-verification-token", bind(s, verify_sign_in_code));
    router.add("POST", "/v2/authentication/forget-password", bind(s, forget_password));
    router.add("POST", "/v2/authentication/verify-verification-otp", bind(s, verify_reset_code));
    router.add("PATCH", "/v2/authentication/reset-password", bind(s, reset_password));
    router.add("POST", "/v2/authentication/resend-verification-code", bind(s, resend_code));
    router.add("GET", "/v2/authentication/signout", bind(s, signout));
    router.add("POST", "/v2/authentication/google", bind(s, google));
}

}  // namespace api
