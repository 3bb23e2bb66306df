/*
 * Checks content-type selection. contentTypeFor picks a type from the file extension,
 * case-insensitively, and falls back to sniffing the data when the extension is unknown or absent.
 * sniffContentType matches leading signatures and markup, and otherwise decides between plain text
 * and octet-stream. Text types carry a utf-8 charset, while image, font, audio and binary types do
 * not.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora::assets {
namespace {

using namespace std::string_literals;

struct TypeCase {
    const char* name;
    std::string path;
    std::string data;
    std::string expected;
};

class ContentTypes : public ::testing::TestWithParam<TypeCase> {};

// Only the last path segment can hold an extension. "v1.2/readme" therefore has none, and "hello"
// is sniffed as plain text.
TEST_P(ContentTypes, FromNameElseSniffed) {
    EXPECT_EQ(contentTypeFor(GetParam().path, GetParam().data), GetParam().expected);
}

// Worked rows: a known extension wins even over data that looks like HTML. HTML detection skips
// leading whitespace and ignores case, but "<htmlx>" is not an html tag. RIFF data is told apart
// by the form name at bytes 8 to 11, so WEBP maps to an image and WAVE to audio. Tabs, CRLF and
// multi-byte UTF-8 still count as text.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentTypes,
    ::testing::Values(
        TypeCase{"js", "assets/a.js", "x", "text/javascript; charset=utf-8"},
        TypeCase{"upper_case_extension", "A.JS", "x", "text/javascript; charset=utf-8"},
        TypeCase{"module_worker", "assets/pdf.worker.min-1.mjs", "", "text/javascript; charset=utf-8"},
        TypeCase{"svg", "favicon.svg", "", "image/svg+xml"},
        TypeCase{"webp", "favicon.webp", "", "image/webp"},
        TypeCase{"ttf", "f.ttf", "", "font/ttf"},
        TypeCase{"extension_wins_over_content", "a.css", "<html>", "text/css; charset=utf-8"},
        TypeCase{"unknown_extension_sniffs", "data.bin2", "\x89PNG\r\n\x1a\nrest"s, "image/png"},
        TypeCase{"dot_in_folder_only", "v1.2/readme", "hello", "text/plain; charset=utf-8"},
        TypeCase{"png", "x", "\x89PNG\r\n\x1a\n"s, "image/png"},
        TypeCase{"gif", "x", "GIF89a...", "image/gif"},
        TypeCase{"jpeg", "x", "\xff\xd8\xff\xe0"s, "image/jpeg"},
        TypeCase{"pdf", "x", "%PDF-1.7", "application/pdf"},
        TypeCase{"woff2", "x", "wOF2\0\1"s, "font/woff2"},
        TypeCase{"webp_riff", "x", "RIFF\0\0\0\0WEBPVP8 "s, "image/webp"},
        TypeCase{"wav_riff", "x", "RIFF\0\0\0\0WAVEfmt "s, "audio/wav"},
        TypeCase{"mp3", "x", "ID3\3\0"s, "audio/mpeg"},
        TypeCase{"html_after_blanks", "x", "\n  <!DOCTYPE HTML><html>", "text/html; charset=utf-8"},
        TypeCase{"html_tag_must_end", "x", "<htmlx>", "text/plain; charset=utf-8"},
        TypeCase{"svg_markup", "x", "<svg xmlns='http://www.w3.org/2000/svg'>", "image/svg+xml"},
        TypeCase{"xml", "x", "<?xml version='1.0'?>", "text/xml; charset=utf-8"},
        TypeCase{"binary", "x", "\x01\x02\x03"s, "application/octet-stream"},
        TypeCase{"text_with_tabs_and_utf8", "x", "a\tb\r\nمرحبا", "text/plain; charset=utf-8"},
        TypeCase{"empty", "x", "", "text/plain; charset=utf-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentTypes, SniffingLooksAtTheFirst512BytesOnly) {
    // A control byte at index 512 lies past the window, so the data stays text. The same byte at
    // index 511 is inside the window and makes the data binary.
    const std::string late = std::string(512, 'a') + "\x01";
    EXPECT_EQ(sniffContentType(late), "text/plain; charset=utf-8");
    EXPECT_EQ(sniffContentType(std::string(511, 'a') + "\x01"), "application/octet-stream");
}

} // namespace
} // namespace kelvora::assets
