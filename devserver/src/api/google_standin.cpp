// A stand-in for Google's sign-in script: the authorization-code client API
// (initCodeClient / requestCode) with a pop-up where a demo account is picked.
// The code it hands out is accepted once by POST /authentication/google.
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

constexpr std::int64_t kCodeSeconds = 600;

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

Response authorize_page(Services& s, Request& r, const http::Cors& cors) {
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

void register_google_standin_routes(http::Router& router, Services& s) {
    router.add("GET", "/google-standin/client.js", [&s](Request& r) { return script(s, r); });
    router.add("POST", "/google-standin/code", [&s](Request& r) { return issue(s, r); });
    router.add("GET", "/google-standin/authorize", [&s](Request& r) {
        return authorize_page(s, r, http::Cors(trusted_origins(s.config)));
    });
}

}  // namespace api
