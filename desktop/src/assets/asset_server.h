#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_tree.h"

namespace kelvora::assets {

// A request path after decoding and cleaning: relative to the tree root, no
// empty or "." segments, and whether the request ended in "/".
struct CleanPath {
    std::string path;
    bool trailingSlash = false;
};

// Decodes percent escapes once and cleans the path. Refuses (nullopt) what can
// only be an attempt to leave the tree or smuggle a second decoding: ".."
// segments, NUL and other control bytes, backslashes, bad escapes, and a '%'
// that survives decoding (double encoding).
std::optional<CleanPath> cleanRequestPath(std::string_view target);

// Inserts `markup` right after the document's <head> start tag (else after
// <html>, else at the very start).
std::string injectIntoHead(std::string_view document, std::string_view markup);

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    bool isDocument = false;

    std::string_view body() const { return owned_ ? std::string_view(ownedBody_) : staticBody_; }
    void setStaticBody(std::string_view body) { staticBody_ = body, owned_ = false; }
    void setOwnedBody(std::string body) { ownedBody_ = std::move(body), owned_ = true; }
    std::string_view header(std::string_view name) const;
    // True when body() points into compiled-in data that lives as long as the process.
    bool bodyIsStatic() const { return !owned_; }

private:
    std::string_view staticBody_;
    std::string ownedBody_;
    bool owned_ = false;
};

// A script the host serves at a reserved path and links into every document.
struct HostScript {
    std::string path; // absolute request path, e.g. "/_kelvora/ipc.js"
    std::string source;
};

// Answers GET requests from a compiled-in tree the way the app's page expects:
// folders need a trailing "/" and serve their index.html, route paths with no
// file and no extension get the document, every document carries the content
// security policy and the host's scripts at the start of its head.
class AssetServer {
public:
    AssetServer(const AssetTree& tree, std::vector<HostScript> hostScripts, std::string contentSecurityPolicy);

    HttpResponse handle(std::string_view method, std::string_view target) const;

    const std::string& contentSecurityPolicy() const { return csp_; }

private:
    HttpResponse serveFile(const AssetFile& file) const;
    HttpResponse serveDocument(const AssetFile& file) const;

    const AssetTree& tree_;
    std::vector<HostScript> hostScripts_;
    std::string csp_;
    std::string headMarkup_;
};

// The policy every document carries: scripts, workers and frames only from the
// app itself (plus `scriptOrigins` and `frameOrigins`, empty by default),
// connections only to the app and `connectOrigins`.
std::string buildContentSecurityPolicy(const std::vector<std::string>& connectOrigins,
                                       const std::vector<std::string>& frameOrigins,
                                       const std::vector<std::string>& scriptOrigins = {});

} // namespace kelvora::assets
