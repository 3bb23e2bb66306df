/*
 * Picks the Content-Type for a served file. contentTypeFor looks up the extension of the base name
 * in a fixed table, ignoring case. Only when that finds nothing does it fall back to
 * sniffContentType, which tests the first 512 bytes against signature prefixes, container form
 * types and markup starts, and ends with a binary-byte check.
 */
#include "assets/content_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace kelvora::assets {

namespace {

// Searched linearly, so entries need no order; keys are lowercase because contentTypeFor lowers
// the extension before lookup.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kByExtension{{
    {"css", "text/css; charset=utf-8"},
    {"gif", "image/gif"},
    {"htm", "text/html; charset=utf-8"},
    {"html", "text/html; charset=utf-8"},
    {"ico", "image/x-icon"},
    {"jpeg", "image/jpeg"},
    {"jpg", "image/jpeg"},
    {"js", "text/javascript; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"mp3", "audio/mpeg"},
    {"mp4", "video/mp4"},
    {"oga", "audio/ogg"},
    {"ogg", "audio/ogg"},
    {"otf", "font/otf"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"svg", "image/svg+xml"},
    {"ttf", "font/ttf"},
    {"txt", "text/plain; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"wav", "audio/wav"},
    {"webm", "video/webm"},
    {"webmanifest", "application/manifest+json"},
    {"webp", "image/webp"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"xml", "text/xml; charset=utf-8"},
    {"zip", "application/zip"},
}};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// substr clamps to the data, so data shorter than the prefix simply fails to match.
bool startsWith(std::string_view data, std::string_view magic) { return data.substr(0, magic.size()) == magic; }

// Markup sniffing ignores leading white space and letter case, and needs the tag
// to end (space or '>') so "<htmlx" is not HTML.
bool startsWithTag(std::string_view data, std::string_view tag) {
    // Blank or empty data holds no tag.
    std::size_t i = data.find_first_not_of(" \t\r\n\f");
    if (i == std::string_view::npos) return false;
    const std::string head = lower(data.substr(i, tag.size() + 1));
    if (!head.starts_with(tag)) return false;
    // A '<html' that ends the data is refused, since head is then no longer than the tag; only a
    // space or '>' may follow, not a tab or a newline.
    return head.size() > tag.size() && (head[tag.size()] == ' ' || head[tag.size()] == '>');
}

// Binary when any byte is a control character that text never carries.
bool looksBinary(std::string_view data) {
    return std::any_of(data.begin(), data.end(), [](unsigned char c) {
        // Tab, line feed, form feed, carriage return and 0x1b pass, as do bytes from 0x7f up, so
        // text containing them is not marked binary.
        return c <= 0x08 || c == 0x0b || (c >= 0x0e && c <= 0x1a) || (c >= 0x1c && c <= 0x1f);
    });
}

} // namespace

std::string sniffContentType(std::string_view data) {
    data = data.substr(0, 512);
    using namespace std::string_view_literals;
    struct Magic { std::string_view bytes; std::string_view type; };
    static constexpr Magic kMagic[] = {
        {"\x89PNG\r\n\x1a\n"sv, "image/png"},
        {"GIF87a"sv, "image/gif"},
        {"GIF89a"sv, "image/gif"},
        {"\xff\xd8\xff"sv, "image/jpeg"},
        {"%PDF-"sv, "application/pdf"},
        {"wOFF"sv, "font/woff"},
        {"wOF2"sv, "font/woff2"},
        {"\x00\x01\x00\x00"sv, "font/ttf"},
        {"OTTO"sv, "font/otf"},
        {"ID3"sv, "audio/mpeg"},
        {"OggS\x00"sv, "application/ogg"},
        {"\x00\x61\x73\x6d"sv, "application/wasm"},
        {"PK\x03\x04"sv, "application/zip"},
        {"\x1a\x45\xdf\xa3"sv, "video/webm"},
    };
    // Signature prefixes are tried before any markup test, so a file starting with one is never
    // taken for text.
    for (const auto& m : kMagic) {
        if (startsWith(data, m.bytes)) return std::string(m.type);
    }
    // Both types start with 'RIFF'; the form type at offset 8 tells them apart.
    if (startsWith(data, "RIFF") && data.substr(8, 4) == "WEBP") return "image/webp";
    if (startsWith(data, "RIFF") && data.substr(8, 4) == "WAVE") return "audio/wav";
    for (std::string_view tag : {"<!doctype html"sv, "<html"sv, "<head"sv, "<body"sv, "<script"sv}) {
        if (startsWithTag(data, tag)) return "text/html; charset=utf-8";
    }
    // The XML check comes after the svg check, ignores no white space and is case-sensitive, so a
    // file opening with '<?xml' and then '<svg' comes out as text/xml.
    if (startsWithTag(data, "<svg")) return "image/svg+xml";
    if (startsWith(data, "<?xml")) return "text/xml; charset=utf-8";
    if (looksBinary(data)) return "application/octet-stream";
    return "text/plain; charset=utf-8";
}

std::string contentTypeFor(std::string_view path, std::string_view data) {
    const std::size_t slash = path.rfind('/');
    // Only the base name is searched for a dot, so 'a.b/readme' has no extension and is sniffed.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A trailing dot ('name.') leaves no extension; 'assets/App.JS' lowers to 'js' and gets
    // text/javascript.
    if (dot != std::string_view::npos && dot + 1 < name.size()) {
        const std::string ext = lower(name.substr(dot + 1));
        auto it = std::find_if(kByExtension.begin(), kByExtension.end(), [&](const auto& e) { return e.first == ext; });
        if (it != kByExtension.end()) return std::string(it->second);
    }
    return sniffContentType(data);
}

} // namespace kelvora::assets
