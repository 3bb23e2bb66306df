// A stand-in for Google's sign-in: the authorization-code client API of its script
// (initCodeClient / requestCode) with a pop-up where a demo account is picked, and the
// authorization page native apps open in the system browser (PKCE, loopback redirect).
// The code it hands out is accepted once by POST /authentication/google.
#include "api/google_standin.h"

#include <regex>

#include <sodium.h>

#include "core/crypto.h"
#include "api/services.h"
#include "http/body.h"
#include "http/cors.h"

namespace api {
using http::ApiError;
using http::Request;
using http::Response;
namespace codes = http::codes;

namespace {

// Lifetime of every issued code, in seconds, for both the popup flow and the native-app flow.
constexpr std::int64_t kCodeSeconds = 600;

// Served as client.js. requestCode opens the authorize page in a popup, passing client_id, scope
// and the page's own origin. It then waits for a postMessage that comes from the script's origin
// and carries the expected type. A code goes to callback, and a refusal also reaches callback as
// access_denied. Closing the popup before any message arrives calls error_callback with
// popup_closed; this is polled every 300 ms.
const char* kClientScript = R"JS((function () {
  var base = (document.currentScript && new URL(document.currentScript.src).origin) || '';
  function initCodeClient(config) {
    return {
      requestCode: function () {
        var url = base + '/google-standin/authorize?client_id=' + encodeURIComponent(config.client_id || '') +
          '&scope=' + encodeURIComponent(config.scope || '') + '&origin=' + encodeURIComponent(location.origin);
        var popup = window.open(url, 'kelvora-google-standin', 'width=420,height=560');
        if (!popup) { if (config.error_callback) config.error_callback({ type: 'popup_failed_to_open' }); return; }
        var done = false;
        function onMessage(event) {
          if (event.origin !== base || !event.data || event.data.type !== 'kelvora-google-standin') return;
          done = true;
          window.removeEventListener('message', onMessage);
          if (event.data.code) config.callback({ code: event.data.code, scope: config.scope || '' });
          else config.callback({ error: 'access_denied', error_description: event.data.error || 'Sign-in cancelled' });
        }
        window.addEventListener('message', onMessage);
        var timer = setInterval(function () {
          if (!popup.closed) return;
          clearInterval(timer);
          if (!done) {
            window.removeEventListener('message', onMessage);
            if (config.error_callback) config.error_callback({ type: 'popup_closed' });
          }
        }, 300);
      }
    };
  }
  window.google = window.google || {};
  window.google.accounts = window.google.accounts || {};
  window.google.accounts.oauth2 = { initCodeClient: initCodeClient };
})();
)JS";

// Escapes the five characters that matter in HTML text and in double- or single-quoted attributes.
std::string escape_html(const std::string& in) {
    std::string out;
    for (char c : in) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

Response script(Services&, Request&) {
    Response r;
    r.content_type = "text/javascript; charset=utf-8";
    r.body = kClientScript;
    r.add_header("Cache-Control", "no-cache");
    return r;
}

// code_challenge must be 43 to 128 URL-safe unreserved characters. state must be 1 to 512
// characters from 0x21 to 0x7e, that is, printable ASCII without space.
const std::regex kChallengeShape("^[A-Za-z0-9._~-]{43,128}$");
const std::regex kStateShape("^[\\x21-\\x7e]{1,512}$");

// What a native app's authorization request asks for, checked as Google checks it.
struct NativeRequest {
    std::string redirect_uri;
    std::string state;
    std::string challenge;  // empty: no PKCE
};

// Shared by the page (from_page true) and the approve form, so the form's hidden fields pass the
// same checks a second time. response_type and client_id are required only on the page, because
// the forms do not carry them.
NativeRequest read_native_request(const std::multimap<std::string, std::string>& params, bool from_page) {
    auto value = [&params](const char* name) {
        auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    };
    NativeRequest req{value("redirect_uri"), value("state"), value("code_challenge")};
    if (from_page) {
        if (value("response_type") != "code")
            throw ApiError(400, "response_type", codes::INVALID_DATA, "response_type must be code");
        if (value("client_id").empty()) throw ApiError(400, "client_id", codes::REQUIRED_FIELD, "client_id is required");
    }
    if (!loopback_redirect_allowed(req.redirect_uri))
        throw ApiError(400, "redirect_uri", codes::INVALID_DATA,
                       "redirect_uri must be http://127.0.0.1:<port>/<path> or http://[::1]:<port>/<path>");
    // The app checks the state it gets back; one that cannot travel intact is refused up front.
    if (!std::regex_match(req.state, kStateShape))
        throw ApiError(400, "state", codes::REQUIRED_FIELD, "state is required (1 to 512 printable characters)");
    const std::string method = value("code_challenge_method");
    // PKCE is optional, but a challenge or a method on its own turns it on, and then both must be
    // valid. For example, a method of plain or a 42-character challenge is refused.
    if (!req.challenge.empty() || !method.empty()) {
        if (method != "S256") throw ApiError(400, "code_challenge_method", codes::INVALID_DATA, "code_challenge_method must be S256");
        if (!std::regex_match(req.challenge, kChallengeShape))
            throw ApiError(400, "code_challenge", codes::INVALID_DATA, "code_challenge must be 43 to 128 base64url characters");
    }
    return req;
}

// The value is escaped, so a state containing quotes or angle brackets survives the round trip
// through the form unchanged.
std::string hidden(const char* name, const std::string& value) {
    return std::string("<input type=\"hidden\" name=\"") + name + "\" value=\"" + escape_html(value) + "\">";
}

const char* kPageStyle =
    "<style>body{font:15px system-ui,sans-serif;margin:24px;color:#202124}h1{font-size:20px}form{margin:0}"
    "button{display:flex;flex-direction:column;align-items:flex-start;width:100%;padding:10px 12px;"
    "margin:6px 0;border:1px solid #dadce0;border-radius:8px;background:#fff;cursor:pointer;text-align:left}"
    "button:hover,button:focus{background:#f1f3f4;outline:2px solid #1a73e8}span{color:#5f6368;font-size:13px}"
    "button.cancel{align-items:center;color:#5f6368}</style>";

// The account chooser of the browser flow: each account is a form that approves the request.
Response native_authorize_page(Services& s, Request& r) {
    // The request is validated before any HTML is built, so a bad request gets an error rather
    // than a page.
    const NativeRequest req = read_native_request(r.query, true);
    const std::string fields = hidden("redirect_uri", req.redirect_uri) + hidden("state", req.state) +
                               hidden("code_challenge", req.challenge) +
                               (req.challenge.empty() ? "" : hidden("code_challenge_method", "S256"));
    std::string forms;
    // Lists up to 20 undeleted users by id, each as its own form that posts the request's fields
    // plus that user's email.
    for (const auto& u : s.db.rows("SELECT email, name FROM users WHERE deleted_at IS NULL ORDER BY id LIMIT 20")) {
        auto email = u["email"].get<std::string>();
        forms += "<form method=\"post\" action=\"/google-standin/approve\">" + fields + hidden("email", email) +
                 "<button type=\"submit\" data-email=\"" + escape_html(email) + "\"><b dir=\"auto\">" +
                 escape_html(u["name"].get<std::string>()) + "</b><span>" + escape_html(email) + "</span></button></form>";
    }
    // Cancel posts the same fields plus deny, so a refusal is also sent back to the validated
    // redirect together with the state.
    forms += "<form method=\"post\" action=\"/google-standin/approve\">" + fields + hidden("deny", "1") +
             "<button type=\"submit\" class=\"cancel\" data-deny=\"1\">Cancel</button></form>";
    Response res;
    res.content_type = "text/html; charset=utf-8";
    res.body = std::string("<!doctype html><html lang=\"en\"><head><meta charset=utf-8><title>Sign in with Google (development)</title>") +
               kPageStyle + "</head><body><h1>Choose an account</h1><p>to continue to Kelvora Chat. Development stand-in for Google sign-in.</p>" +
               forms + "</body></html>";
    // No form-action: browsers apply it to the redirect that follows the form, which leaves this site.
    res.add_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    res.add_header("Cache-Control", "no-store");
    return res;
}

// The chooser's answer: a code (or the refusal) sent back to the app's loopback address.
Response approve(Services& s, Request& r) {
    std::string path;
    std::multimap<std::string, std::string> form;
    // The form body is read as a query string by prefixing /?. Bodies over 16384 bytes, or ones
    // split_target cannot read, are refused.
    if (r.body.size() > 16384 || !http::split_target("/?" + r.body, path, form))
        throw ApiError(400, "body", codes::INVALID_DATA, "The form could not be read");
    const NativeRequest req = read_native_request(form, false);
    // state is always sent back URL-encoded, on success and on refusal. The loopback shape allows
    // no query in redirect_uri, so ?state begins its query.
    std::string target = req.redirect_uri + "?state=" + http::url_encode(req.state);
    // Any deny field refuses, whatever its value.
    if (form.count("deny")) {
        target += "&error=access_denied";
    } else {
        auto it = form.find("email");
        const std::string email = it == form.end() ? "" : it->second;
        // A missing email is looked up as an empty string and fails as an unknown user.
        if (!s.db.row("SELECT 1 AS ok FROM users WHERE email = ? AND deleted_at IS NULL", {email}))
            throw ApiError(404, "email", codes::USER_NOT_FOUND, "User not found");
        // Only the code's hash is stored, and the plain code travels once, in the redirect. The
        // redirect_uri and the challenge are stored with it for redeem_google_code to compare
        // later.
        auto code = core::random_token();
        s.db.exec("INSERT INTO google_codes (code_hash, email, expires_at, redirect_uri, code_challenge) VALUES (?, ?, ?, ?, ?)",
                  {core::token_hash(code), email, store::iso_after(kCodeSeconds), req.redirect_uri,
                   req.challenge.empty() ? Json(nullptr) : Json(req.challenge)});
        target += "&code=" + http::url_encode(code);
    }
    Response res;
    res.status = 302;
    res.content_type = "text/plain; charset=utf-8";
    res.add_header("Location", target);
    res.add_header("Cache-Control", "no-store");
    // no-referrer keeps the browser from sending this page's URL as Referer to the loopback
    // target.
    res.add_header("Referrer-Policy", "no-referrer");
    return res;
}

Response authorize_page(Services& s, Request& r, const http::Cors& cors) {
    // A redirect_uri in the query selects the native-app flow; without one, the popup page below
    // is served.
    if (!r.query_value("redirect_uri").empty()) return native_authorize_page(s, r);
    // Codes go only to a page origin the server trusts.
    http::Request probe;
    probe.headers["origin"] = r.query_value("origin");
    probe.headers["host"] = r.header("host");
    if (probe.headers["origin"].empty() || !cors.origin_permitted(probe))
        throw ApiError(403, "origin", codes::PERMISSION_DENIED, "Origin not allowed");
    std::string buttons;
    for (const auto& u : s.db.rows("SELECT email, name FROM users WHERE deleted_at IS NULL ORDER BY id LIMIT 20")) {
        auto email = escape_html(u["email"].get<std::string>());
        buttons += "<button data-email=\"" + email + "\"><b dir=\"auto\">" + escape_html(u["name"].get<std::string>()) +
                   "</b><span>" + email + "</span></button>";
    }
    // dump() writes the origin as a quoted JSON string. The page script uses it as postMessage's
    // target origin, so the code is delivered only to a window of that origin.
    Json origin = r.query_value("origin");
    Response res;
    res.content_type = "text/html; charset=utf-8";
    res.body = "<!doctype html><html lang=\"en\"><head><meta charset=utf-8><title>Sign in with Google (development)</title>"
               "<style>body{font:15px system-ui,sans-serif;margin:24px;color:#202124}h1{font-size:20px}"
               "button{display:flex;flex-direction:column;align-items:flex-start;width:100%;padding:10px 12px;"
               "margin:6px 0;border:1px solid #dadce0;border-radius:8px;background:#fff;cursor:pointer;text-align:left}"
               "button:hover,button:focus{background:#f1f3f4;outline:2px solid #1a73e8}span{color:#5f6368;font-size:13px}"
               "</style></head><body><h1>Choose an account</h1><p>Development stand-in for Google sign-in.</p>" +
               buttons +
               "<script>const target=" + origin.dump() +
               ";for(const b of document.querySelectorAll('button')){b.onclick=async()=>{"
               "const res=await fetch('/google-standin/code',{method:'POST',headers:{'content-type':'application/json'},"
               "body:JSON.stringify({email:b.dataset.email})});const j=await res.json();"
               "window.opener&&window.opener.postMessage({type:'kelvora-google-standin',code:j.data&&j.data.code,"
               "error:j.status?undefined:j.message},target);window.close();};}</script></body></html>";
    res.add_header("Content-Security-Policy", "default-src 'self'; script-src 'unsafe-inline'; style-src 'unsafe-inline'");
    return res;
}

// Issues a code for the popup flow. No redirect_uri or challenge is stored with it, so redeeming
// it needs an empty redirect_uri and no verifier.
Response issue(Services& s, Request& r) {
    auto body = http::parse_object(r);
    auto email = http::require_string(body, "email", 254);
    if (!s.db.row("SELECT 1 AS ok FROM users WHERE email = ? AND deleted_at IS NULL", {email}))
        throw ApiError(404, "email", codes::USER_NOT_FOUND, "User not found");
    auto code = core::random_token();
    s.db.exec("INSERT INTO google_codes (code_hash, email, expires_at) VALUES (?, ?, ?)",
              {core::token_hash(code), email, store::iso_after(kCodeSeconds)});
    return http::ok({{"code", code}});
}

}  // namespace

// Computes the S256 challenge for a verifier: the SHA-256 of its bytes in base64url without
// padding. ENCODED_LEN counts a terminating NUL, which resize cuts off, leaving 43 characters for
// the 32-byte digest.
std::string pkce_s256(const std::string& verifier) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
    std::string out(sodium_base64_ENCODED_LEN(sizeof digest, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), digest, sizeof digest, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(out.find('\0'));
    return out;
}

bool loopback_redirect_allowed(const std::string& uri) {
    static const std::regex shape(R"(^http://(127\.0\.0\.1|\[::1\]):([0-9]{1,5})/[A-Za-z0-9._~/-]*$)");
    std::smatch m;
    if (!std::regex_match(uri, m, shape)) return false;
    const long port = std::stol(m[2].str());
    return port >= 1 && port <= 65535;
}

std::string redeem_google_code(Services& s, const GoogleExchange& exchange) {
    // The lookup and the marking as used share one transaction, so two exchanges cannot both find
    // the code unused. The commit comes before the redirect and verifier checks, which is what
    // keeps the code spent when those checks throw.
    store::Db::Transaction tx(s.db);
    // A code is found only by its hash, and only while unused and unexpired; expiry is tested by
    // comparing ISO timestamp strings.
    auto grant = s.db.row("SELECT * FROM google_codes WHERE code_hash = ? AND used_at IS NULL AND expires_at > ?",
                          {core::token_hash(exchange.code), store::now_iso()});
    if (!grant) throw ApiError(401, "code", codes::INVALID_TOKEN, "Invalid or expired token");
    // A code is good for one try, right or wrong, as Google's are.
    s.db.exec("UPDATE google_codes SET used_at = ? WHERE code_hash = ?", {store::now_iso(), core::token_hash(exchange.code)});
    tx.commit();
    // NULL columns read as empty strings, so a popup-flow code has an empty redirect_uri and no
    // challenge.
    const auto text = [&grant](const char* name) {
        const Json& v = (*grant)[name];
        return v.is_string() ? v.get<std::string>() : std::string();
    };
    if (text("redirect_uri") != exchange.redirect_uri)
        throw ApiError(400, "redirect_uri", codes::INVALID_TOKEN, "redirect_uri does not match the authorization request");
    const std::string challenge = text("code_challenge");
    // With a stored challenge, the verifier must hash to it, compared in constant time. Without
    // one, a verifier that is sent is refused rather than ignored.
    if (!challenge.empty()) {
        if (exchange.code_verifier.empty())
            throw ApiError(400, "code_verifier", codes::INVALID_TOKEN, "code_verifier is required for this code");
        if (!core::equal_constant_time(pkce_s256(exchange.code_verifier), challenge))
            throw ApiError(400, "code_verifier", codes::INVALID_TOKEN, "code_verifier does not match the code challenge");
    } else if (!exchange.code_verifier.empty()) {
        throw ApiError(400, "code_verifier", codes::INVALID_TOKEN, "This code was issued without a code challenge");
    }
    return text("email");
}

// Each route gets its own lambda capturing s. authorize builds its CORS check from trusted_origins
// on every request.
void register_google_standin_routes(http::Router& router, Services& s) {
    router.add("GET", "/google-standin/client.js", [&s](Request& r) { return script(s, r); });
    router.add("POST", "/google-standin/code", [&s](Request& r) { return issue(s, r); });
    router.add("POST", "/google-standin/approve", [&s](Request& r) { return approve(s, r); });
    router.add("GET", "/google-standin/authorize", [&s](Request& r) {
        return authorize_page(s, r, http::Cors(trusted_origins(s.config)));
    });
}

}  // namespace api
