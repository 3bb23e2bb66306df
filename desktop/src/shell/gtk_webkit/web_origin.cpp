#include "shell/gtk_webkit/web_origin.h"

#include <glib.h>

#include "shell/gtk_webkit/gobject_ptr.h"

namespace kelvora::shell::gtk {

namespace {

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

UriPtr parse(const std::string& text) { return UriPtr(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr)); }

// An explicit port wins; otherwise the scheme's default is used. Other schemes without a port give
// -1, so two of them still compare equal when scheme and host match.
int effectivePort(GUri* uri) {
    const int port = g_uri_get_port(uri);
    if (port > 0) return port;
    const char* scheme = g_uri_get_scheme(uri);
    if (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "ws") == 0) return 80;
    if (g_ascii_strcasecmp(scheme, "https") == 0 || g_ascii_strcasecmp(scheme, "wss") == 0) return 443;
    return -1;
}

// Scheme and host compare ignoring ASCII case; an address without a host, such as "about:blank",
// never matches anything.
bool sameParsedOrigin(GUri* a, GUri* b) {
    const char* hostA = g_uri_get_host(a);
    const char* hostB = g_uri_get_host(b);
    return hostA && hostB && g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 &&
           g_ascii_strcasecmp(hostA, hostB) == 0 && effectivePort(a) == effectivePort(b);
}

} // namespace

std::string originText(const PageOrigin& origin) {
    return "http://" + origin.host + ":" + std::to_string(origin.port);
}

bool isAppOrigin(const std::string& uri, const PageOrigin& origin) { return sameOrigin(uri, originText(origin)); }

bool sameOrigin(const std::string& uri, const std::string& origin) {
    UriPtr a = parse(uri);
    UriPtr b = parse(origin);
    return a && b && sameParsedOrigin(a.get(), b.get());
}

std::optional<std::string> externalHttpsLink(const std::string& uri) {
    UriPtr parsed = parse(uri);
    if (!parsed || g_ascii_strcasecmp(g_uri_get_scheme(parsed.get()), "https") != 0) return std::nullopt;
    const char* host = g_uri_get_host(parsed.get());
    if (!host || !*host) return std::nullopt;
    // GLib serialises the parsed address again, so the caller gets that normalised text rather
    // than the input as given.
    GCharPtr text(g_uri_to_string(parsed.get()));
    return std::string(text.get());
}

std::optional<std::string> browserLink(const std::string& uri) {
    UriPtr parsed = parse(uri);
    if (!parsed || g_uri_get_userinfo(parsed.get())) return std::nullopt;
    const char* scheme = g_uri_get_scheme(parsed.get());
    const char* host = g_uri_get_host(parsed.get());
    if (!host || !*host) return std::nullopt;
    const bool https = g_ascii_strcasecmp(scheme, "https") == 0;
    const bool loopback = g_ascii_strcasecmp(host, "127.0.0.1") == 0 || g_ascii_strcasecmp(host, "::1") == 0 ||
                          g_ascii_strcasecmp(host, "localhost") == 0;
    if (!https && !(g_ascii_strcasecmp(scheme, "http") == 0 && loopback)) return std::nullopt;
    GCharPtr text(g_uri_to_string(parsed.get()));
    return std::string(text.get());
}

} // namespace kelvora::shell::gtk
