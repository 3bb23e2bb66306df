// What every route handler may use: the store, the settings, the realtime
// server and the outbox.
#pragma once

#include "config.h"
#include "http/envelope.h"
#include "http/router.h"
#include "rules/throttle.h"
#include "store/db.h"

namespace socketio {
class Server;
}

namespace api {

class Realtime;
using Json = nlohmann::json;
inline constexpr const char* kSessionCookie = "kelvora_sid";

struct Services {
    store::Db& db;
    const Config& config;
    socketio::Server* realtime = nullptr;  // absent in unit tests
    Realtime* live = nullptr;              // rooms, presence and emits; absent in unit tests
    unsigned short bound_port = 0;         // the listening port once known (--port 0 picks one)
    // Ten wrong passwords for one account within 15 minutes pause its password sign-in.
    rules::FailureThrottle sign_in_failures{10, std::chrono::minutes(15)};

    std::string public_url() const;
    // Stores the e-mail in the outbox and prints it on the console (there is no mail server here).
    void send_mail(const std::string& to, const std::string& subject, const std::string& body,
                   const std::string& code = "", const std::string& verification_token = "",
                   const std::string& link = "") const;
};

struct SignedIn {
    std::int64_t user_id = 0;
    std::string session_hash;
};

struct MemberScope {
    SignedIn who;
    std::int64_t workspace_id = 0;
    std::int64_t member_id = 0;
    Json member;     // members row
    Json workspace;  // workspaces row
};

enum class InvalidWorkspace { Forbidden, Unprocessable };

// The session behind the request's cookie; nullopt when there is none or it has ended.
std::optional<SignedIn> signed_in(const Services& s, const http::Request& r);
// Same, but a route that needs a sign-in answers 440 without one.
SignedIn require_signed_in(const Services& s, const http::Request& r);
// The member of the workspace named by "x-workspace-id".
MemberScope require_member(const Services& s, const http::Request& r,
                           InvalidWorkspace mode = InvalidWorkspace::Forbidden);
std::optional<Json> active_member(const Services& s, std::int64_t user_id, std::int64_t workspace_id);

enum class TabAction { Get, Create, Settings };
// Owners may do everything; others as their workspace role allows on the tab.
bool role_allows(const Services& s, const MemberScope& scope, const std::string& tab, TabAction action);

// A route handler bound to the services.
using RouteFn = http::Response (*)(Services&, http::Request&);
inline http::Handler bind(Services& s, RouteFn fn) {
    return [&s, fn](http::Request& r) { return fn(s, r); };
}

// Starts a session for the user and answers the Set-Cookie value.
std::string start_session(const Services& s, std::int64_t user_id, const std::string& fingerprint);

void register_auth_routes(http::Router& router, Services& s);
void register_workspace_routes(http::Router& router, Services& s);
void register_team_routes(http::Router& router, Services& s);
void register_profile_routes(http::Router& router, Services& s);
void register_leave_request_routes(http::Router& router, Services& s);
void register_error_report_routes(http::Router& router, Services& s);
void register_google_standin_routes(http::Router& router, Services& s);
void register_dev_routes(http::Router& router, Services& s);
void register_chat_routes(http::Router& router, Services& s);
void register_chat_label_routes(http::Router& router, Services& s);
void register_message_routes(http::Router& router, Services& s);
void register_file_routes(http::Router& router, Services& s);
void register_directory_routes(http::Router& router, Services& s);
void register_message_action_routes(http::Router& router, Services& s);
void register_thread_routes(http::Router& router, Services& s);
void register_task_routes(http::Router& router, Services& s);
void register_channel_routes(http::Router& router, Services& s);
void register_channel_sim_routes(http::Router& router, Services& s);  // dev hooks only

}  // namespace api
