/*
 * Turns each HTTP request into a response. The constructor registers every route group on one
 * router, adding the SMS simulator, dev and channel-simulator groups only when dev_hooks is set,
 * and builds the CORS policy from trusted_origins of the config. handle answers preflights
 * directly and refuses non-GET/HEAD/OPTIONS requests whose origin the policy does not permit;
 * everything else goes to route. route answers the health check itself, lets the static client
 * answer paths that are neither API-prefixed nor known to the router, and converts exceptions from
 * handlers into error envelopes.
 */
#include "app.h"

#include "api/sms.h"
#include "api/groups.h"
#include "api/video_chat.h"
#include "store/db.h"

#include <iostream>

namespace {

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

App::App(api::Services& s) : services_(s), cors_(trusted_origins(s.config)), client_(s.config.client_dir) {
    api::register_auth_routes(router_, s);
    api::register_workspace_routes(router_, s);
    api::register_team_routes(router_, s);
    api::register_profile_routes(router_, s);
    api::register_leave_request_routes(router_, s);
    api::register_error_report_routes(router_, s);
    api::register_google_standin_routes(router_, s);
    api::register_chat_routes(router_, s);
    api::register_group_routes(router_, s);
    api::register_chat_role_routes(router_, s);
    api::register_member_dropdown_routes(router_, s);
    api::register_chat_label_routes(router_, s);
    api::register_message_routes(router_, s);
    api::register_file_routes(router_, s);
    api::register_directory_routes(router_, s);
    api::register_message_action_routes(router_, s);
    api::register_thread_routes(router_, s);
    api::register_task_routes(router_, s);
    api::register_video_chat_routes(router_, s);
    api::register_media_webhook_routes(router_, s);
    api::register_sms_routes(router_, s);
    api::register_sms_record_routes(router_, s);
    if (s.config.dev_hooks) api::register_sms_simulator_routes(router_, s);
    api::register_channel_routes(router_, s);
    if (s.config.dev_hooks) {
        api::register_dev_routes(router_, s);
        api::register_channel_sim_routes(router_, s);
    }
}

http::Response App::handle(http::Request& request) {
    http::Response response;
    // A preflight answer returns here, so it skips decorate below and gets no nosniff header from
    // this function.
    if (cors_.is_preflight(request)) return cors_.preflight(request);
    // GET, HEAD and OPTIONS skip the origin check, so a GET from an unknown origin still reaches
    // the routes.
    bool safe = request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS";
    if (!safe && !cors_.origin_permitted(request)) {
        // Cookies ride along on cross-site writes in some engines; refuse origins we do not know.
        response = http::fail(403, "Origin not allowed",
                              {http::FieldError{"origin", http::codes::PERMISSION_DENIED, "Origin not allowed"}});
    } else {
        response = route(request);
    }
    cors_.decorate(request, response);
    response.add_header("X-Content-Type-Options", "nosniff");
    return response;
}

http::Response App::route(http::Request& request) {
    if (request.path == "/healthz") return http::ok({{"healthy", true}}, "ok");
    bool api = starts_with(request.path, "/v2/") || request.path == "/v2" || starts_with(request.path, "/__dev/") ||
               starts_with(request.path, "/google-standin/") || starts_with(request.path, "/api/");
    // A path outside the API prefixes, such as /index.html, is served from the client directory
    // unless the router knows it; when the client has no such file the request still falls through
    // to dispatch.
    if (!api) {
        if (router_.matches_path(request.path)) api = true;
        else if (auto file = client_.serve(request)) return *file;
    }
    try {
        return router_.dispatch(request);
    } catch (const http::ApiError& e) {
        return http::fail(e);
    } catch (const std::exception& e) {
        // The exception text goes only to stderr; the client sees the generic 500 envelope.
        std::cerr << "ERROR " << request.method << " " << request.path << ": " << e.what() << '\n';
        return http::fail(500, "Internal server error",
                          {http::FieldError{"server", http::codes::INTERNAL_SERVER_ERROR, "Internal server error"}});
    }
}
