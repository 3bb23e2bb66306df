/*
 * Answers the page's requests from the compiled-in tree. handle() cleans the target with
 * cleanRequestPath, then tries, in order, a host script, a folder's index.html, an exact file, and
 * the root index.html for client route paths; anything else is a 404. Documents go through
 * serveDocument, which puts markup built once in the constructor at the start of the head and adds
 * the policy header; other files go through serveFile. File and script bodies view strings held by
 * the tree or by this server, while documents and errors own theirs.
 */
#include "assets/asset_server.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "assets/content_type.h"
#include "net/percent_decode.h"

namespace kelvora::assets {

namespace {

// The unsigned char cast keeps tolower defined for bytes above 0x7f; the length never changes,
// which lets injectIntoHead reuse offsets found in the lowered copy.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Escapes what could close a double-quoted attribute or open a tag, so the policy and the script
// paths stay inside their attributes.
std::string escapeAttribute(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

HttpResponse errorResponse(int status, std::string_view text) {
    HttpResponse response;
    response.status = status;
    response.contentType = "text/plain; charset=utf-8";
    response.setOwnedBody(std::string(text) + "\n");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

} // namespace

std::optional<CleanPath> cleanRequestPath(std::string_view target) {
    // Query and fragment are cut before decoding, so an encoded '%3F' stays part of the path.
    target = target.substr(0, target.find_first_of("?#"));
    if (target.empty() || target.front() != '/') return std::nullopt;
    auto decoded = net::percentDecode(target);
    if (!decoded) return std::nullopt;
    for (unsigned char c : *decoded) {
        // Checked after decoding: '%2e%2e' turns into '..' and is refused below, while '%252e'
        // decodes to '%2e' and its '%' is refused here.
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '%') return std::nullopt;
    }

    CleanPath clean;
    clean.trailingSlash = decoded->back() == '/';
    std::size_t start = 0;
    // Walks every segment, including the one after the last '/', and stops once start passes
    // size(); for example, '/a//./b/' gives path 'a/b' with trailingSlash set.
    while (start <= decoded->size()) {
        std::size_t end = decoded->find('/', start);
        if (end == std::string::npos) end = decoded->size();
        const std::string_view segment = std::string_view(*decoded).substr(start, end - start);
        if (segment == "..") return std::nullopt;
        if (!segment.empty() && segment != ".") {
            if (!clean.path.empty()) clean.path += '/';
            clean.path += segment;
        }
        start = end + 1;
    }
    return clean;
}

std::string injectIntoHead(std::string_view document, std::string_view markup) {
    // Matches on a lowered copy and cuts the original at the same offsets, so the document keeps
    // its own casing.
    const std::string folded = lower(document);
    for (std::string_view tag : {"<head", "<html"}) {
        std::size_t at = folded.find(tag);
        while (at != std::string::npos) {
            // The tag name must end at '>' or white space, so '<header' never counts as '<head';
            // '<HEAD lang=x>' gets the markup after its '>'.
            const char next = at + tag.size() < folded.size() ? folded[at + tag.size()] : '\0';
            if (next == '>' || std::isspace(static_cast<unsigned char>(next))) {
                const std::size_t close = folded.find('>', at);
                // An unclosed tag stops the search for this name; the next name is tried, and
                // failing that the markup is prepended.
                if (close == std::string::npos) break;
                std::string out(document.substr(0, close + 1));
                out += markup;
                out += document.substr(close + 1);
                return out;
            }
            at = folded.find(tag, at + 1);
        }
    }
    std::string out(markup);
    out += document;
    return out;
}

std::string_view HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // Case-insensitive, and the first match wins; an absent header and an empty value both
        // give an empty view.
        if (lower(key) == lower(name)) return value;
    }
    return {};
}

AssetServer::AssetServer(const AssetTree& tree, std::vector<HostScript> hostScripts, std::string contentSecurityPolicy)
    : tree_(tree), hostScripts_(std::move(hostScripts)), csp_(std::move(contentSecurityPolicy)) {
    headMarkup_ = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escapeAttribute(csp_) + "\">";
    for (const auto& script : hostScripts_) {
        headMarkup_ += "<script src=\"" + escapeAttribute(script.path) + "\"></script>";
    }
}

HttpResponse AssetServer::handle(std::string_view method, std::string_view target) const {
    if (method != "GET") {
        auto response = errorResponse(405, "Method Not Allowed");
        response.headers.emplace_back("Allow", "GET");
        return response;
    }
    const auto clean = cleanRequestPath(target);
    if (!clean) return errorResponse(400, "Bad Request");

    // Host scripts match only without a trailing slash; substr(1) drops the leading '/' of the
    // absolute script path so it compares with the root-relative clean path.
    if (!clean->trailingSlash) {
        for (const auto& script : hostScripts_) {
            if (script.path.substr(1) == clean->path) {
                HttpResponse response;
                response.contentType = "text/javascript; charset=utf-8";
                response.setStaticBody(script.source);
                response.headers.emplace_back("Cache-Control", "no-cache");
                response.headers.emplace_back("X-Content-Type-Options", "nosniff");
                return response;
            }
        }
    }

    const std::string& path = clean->path;
    const bool folder = tree_.isFolder(path);
    const AssetFile* file = path.empty() ? nullptr : tree_.file(path);

    // '/' arrives with an empty path and gets the root index.html; '/docs/' gets 'docs/index.html'
    // or a 404.
    if (folder && clean->trailingSlash) {
        const AssetFile* index = tree_.file(path.empty() ? "index.html" : path + "/index.html");
        return index ? serveDocument(*index) : errorResponse(404, "Not Found");
    }
    if (folder) return errorResponse(404, "Not Found: a folder is only served with a trailing slash");
    if (file) {
        if (clean->trailingSlash) return errorResponse(404, "Not Found: a file is never served with a trailing slash");
        // An index.html asked for by name still goes through serveDocument, so it carries the
        // injected head and the policy too.
        return baseName(path) == "index.html" ? serveDocument(*file) : serveFile(*file);
    }

    // Route paths of the client (a reload at "/w/x/chat") get the document, so the
    // router can show the view; anything that looks like a file stays a 404.
    const bool looksLikeFile = baseName(path).find('.') != std::string_view::npos;
    // '/w/x/chat' has no dot and lies outside assets, so it gets the root document; '/assets/app'
    // stays a 404 even though it has no dot.
    const bool underAssets = path == "assets" || path.starts_with("assets/");
    if (!looksLikeFile && !underAssets) {
        if (const AssetFile* index = tree_.file("index.html")) return serveDocument(*index);
    }
    return errorResponse(404, "Not Found");
}

HttpResponse AssetServer::serveFile(const AssetFile& file) const {
    HttpResponse response;
    response.contentType = contentTypeFor(file.path, file.data);
    response.setStaticBody(file.data);
    // Files under assets/ carry a content hash in their names, so they never change.
    response.headers.emplace_back("Cache-Control", file.path.starts_with("assets/")
                                                       ? "public, max-age=31536000, immutable"
                                                       : "no-cache");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

HttpResponse AssetServer::serveDocument(const AssetFile& file) const {
    HttpResponse response;
    response.isDocument = true;
    response.contentType = "text/html; charset=utf-8";
    // Injection builds a new string, so the body is owned; the policy travels both in this header
    // and in the meta tag.
    response.setOwnedBody(injectIntoHead(file.data, headMarkup_));
    response.headers.emplace_back("Cache-Control", "no-cache");
    response.headers.emplace_back("Content-Security-Policy", csp_);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Referrer-Policy", "strict-origin-when-cross-origin");
    return response;
}

std::string buildContentSecurityPolicy(const std::vector<std::string>& connectOrigins,
                                       const std::vector<std::string>& frameOrigins,
                                       const std::vector<std::string>& scriptOrigins) {
    // Each item gets a leading space, so an empty list adds nothing and script-src 'self' stays as
    // it is.
    auto join = [](const std::vector<std::string>& list) {
        std::string out;
        for (const auto& item : list) out += " " + item;
        return out;
    };
    // Pictures and media may come from the services' http origins too (files and
    // avatars); WebSocket origins only make sense for connections.
    std::vector<std::string> httpServices;
    // The 'http' prefix matches https origins as well.
    std::copy_if(connectOrigins.begin(), connectOrigins.end(), std::back_inserter(httpServices),
                 [](const std::string& origin) { return origin.starts_with("http"); });
    const std::string files = join(httpServices);
    return "default-src 'self'; script-src 'self'" + join(scriptOrigins) + "; style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob: https:" + files + "; font-src 'self' data:; "
           "media-src 'self' data: blob: https:" + files + "; connect-src 'self'" + join(connectOrigins) + "; "
           "worker-src 'self' blob:; frame-src 'self'" + join(frameOrigins) + "; "
           "object-src 'none'; base-uri 'self'; form-action 'self'";
}

} // namespace kelvora::assets
