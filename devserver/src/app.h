// The whole HTTP application as one function from request to response:
// preflights, health, origin checks, the REST routes, dev hooks and the client.
#pragma once

#include "api/services.h"
#include "http/cors.h"
#include "http/router.h"
#include "http/static_files.h"

class App {
public:
    explicit App(api::Services& services);
    http::Response handle(http::Request& request);
    const http::Cors& cors() const { return cors_; }

private:
    http::Response route(http::Request& request);
    api::Services& services_;
    http::Router router_;
    http::Cors cors_;
    http::StaticFiles client_;
};
