/*
 * Answers each HTTP request to the page server from the shared asset server, after refusing wrong
 * Host headers and upgrade requests. The constructor creates the libsoup server and registers one
 * handler for all paths with a raw pointer to this object. It then binds IPv4 loopback on the
 * wanted port, or on port 0 so the system picks a free one. The port actually bound is read back
 * and fixes both origin_ and the exact Host text that answer compares against.
 */
#include "shell/gtk_webkit/loopback_server.h"

#include <iostream>

#include "startup_trace.h"

namespace kelvora::shell::gtk {

namespace {

// True when the server bound; otherwise `error` gets GLib's message, or a fixed text when no
// GError was set, and the GError is taken over so it is freed.
bool listenOn(SoupServer* server, std::uint16_t port, std::string& error) {
    GError* raw = nullptr;
    if (soup_server_listen_local(server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, &raw)) return true;
    GErrorPtr failure(raw);
    error = failure ? failure->message : "unknown error";
    return false;
}

// The port comes from the first URI the server reports; with none it stays 0, which the
// constructor treats as failure. The list and every GUri in it are freed here.
std::uint16_t listeningPort(SoupServer* server) {
    GSList* uris = soup_server_get_uris(server);
    std::uint16_t port = 0;
    if (uris) port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return port;
}

// Refusals end the connection: nothing else is to be said on it.
void respondText(SoupServerMessage* message, guint status, const char* text) {
    soup_server_message_set_status(message, status, nullptr);
    soup_message_headers_replace(soup_server_message_get_response_headers(message), "Connection", "close");
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text, strlen(text));
}

} // namespace

LoopbackServer::LoopbackServer(const assets::AssetServer& assets, PageOrigin wanted)
    : assets_(assets), origin_(std::move(wanted)) {
    server_.reset(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", "kelvora-chat", nullptr)));
    if (!server_) throw ShellError("cannot create the page server");
    // A null path registers the handler for every path; `this` is the user data, so the destructor
    // must stop the server before this object is gone.
    soup_server_add_handler(server_.get(), nullptr, &LoopbackServer::onRequest, this, nullptr);

    std::string error;
    // Example: with port 34115 taken, the second attempt passes 0, the system picks a port such as
    // 41873, and the readback below stores that port.
    if (!listenOn(server_.get(), origin_.port, error)) {
        std::cout << "page server: port " << origin_.port << " is taken (" << error << "); using a free port\n";
        if (!listenOn(server_.get(), 0, error)) throw ShellError("cannot listen on 127.0.0.1: " + error);
    }
    origin_.port = listeningPort(server_.get());
    if (origin_.port == 0) throw ShellError("cannot find the page server's port");
    // Built only after the real port is known, so the Host check matches the address WebKit
    // actually loads.
    expectedHost_ = origin_.host + ":" + std::to_string(origin_.port);
}

LoopbackServer::~LoopbackServer() {
    // Disconnecting closes the listening socket and the open connections, so onRequest is not
    // reached with this pointer afterwards.
    if (server_) soup_server_disconnect(server_.get());
}

void LoopbackServer::onRequest(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer self) {
    static_cast<const LoopbackServer*>(self)->answer(message);
}

void LoopbackServer::answer(SoupServerMessage* message) const {
    SoupMessageHeaders* request = soup_server_message_get_request_headers(message);
    const char* host = soup_message_headers_get_one(request, "Host");
    if (!host || expectedHost_ != host) return respondText(message, SOUP_STATUS_FORBIDDEN, "Forbidden\n");
    if (soup_message_headers_get_one(request, "Upgrade")) {
        return respondText(message, SOUP_STATUS_BAD_REQUEST, "Upgrades are not served\n");
    }

    // The raw, still percent-encoded path: decoding and cleaning are the asset
    // server's job, so that they happen exactly once.
    GUri* uri = soup_server_message_get_uri(message);
    const char* path = g_uri_get_path(uri);
    // A missing path is passed on as an empty string rather than null.
    const assets::HttpResponse response = assets_.handle(soup_server_message_get_method(message), path ? path : "");
    if (startupTraced()) traceStartup(("served " + std::string(path ? path : "")).c_str());

    soup_server_message_set_status(message, response.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    // Replace, not append, so each header the asset server sets overrides any value already there
    // with that name.
    for (const auto& [name, value] : response.headers) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    const std::string_view body = response.body();
    // Static bodies are lent to libsoup without a copy; any other body is copied, because
    // `response` is local and ends when this method returns.
    soup_server_message_set_response(message, response.contentType.c_str(),
                                     response.bodyIsStatic() ? SOUP_MEMORY_STATIC : SOUP_MEMORY_COPY, body.data(),
                                     body.size());
}

} // namespace kelvora::shell::gtk
