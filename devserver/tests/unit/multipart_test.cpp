// Upload bodies and names: the multipart reader and the download name rule.
#include "core/file_store.h"
#include "http/multipart.h"

#include <gtest/gtest.h>

namespace {

// Three parts with boundary XyZ. The first is a text file whose data holds a CRLF. The second has
// an upper-case content type with a parameter, and its data contains "--Xy". The third is a plain
// field with no filename.
const std::string kBody =
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"files\"; filename=\"a b.txt\"\r\n"
    "Content-Type: text/plain\r\n\r\n"
    "line1\r\nline2\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"files\"; filename=\"\xd9\x85.PNG\"\r\n"
    "Content-Type: IMAGE/PNG; charset=binary\r\n\r\n"
    "\x89PNG--Xy\r\n"
    "--XyZ\r\n"
    "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
    "hi\r\n"
    "--XyZ--\r\n";

// The CRLF before each delimiter is not part of the data, but the CRLF inside the first file is.
// The content type is lower-cased and cut at ';'.
TEST(Multipart, ReadsEveryPartWithItsNameTypeAndBytes) {
    auto parts = http::parse_multipart(kBody, "XyZ");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 3u);
    EXPECT_EQ((*parts)[0].filename, "a b.txt");
    EXPECT_EQ((*parts)[0].data, "line1\r\nline2");
    EXPECT_EQ((*parts)[1].content_type, "image/png");
    EXPECT_EQ((*parts)[1].data, "\x89PNG--Xy");  // a near-delimiter inside the data stays data
    EXPECT_EQ((*parts)[2].name, "note");
    EXPECT_EQ((*parts)[2].filename, "");
}

struct Broken {
    const char* name;
    std::string body;
};

class MultipartBroken : public testing::TestWithParam<Broken> {};

// For each broken body, parse_multipart returns a value that tests false instead of partial parts.
TEST_P(MultipartBroken, IsRefused) { EXPECT_FALSE(http::parse_multipart(GetParam().body, "XyZ")); }

// The truncated case keeps only the first half of kBody, so the closing delimiter is never
// reached. The other cases each break one rule: no delimiter, no Content-Disposition, a header
// with no colon, an unclosed quote, or no blank line after the headers.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MultipartBroken,
    testing::Values(Broken{"no_delimiter", "hello"},
                    Broken{"truncated_part", kBody.substr(0, kBody.size() / 2)},
                    Broken{"no_disposition", "--XyZ\r\nContent-Type: text/plain\r\n\r\nx\r\n--XyZ--"},
                    Broken{"header_without_colon", "--XyZ\r\nbogus\r\n\r\nx\r\n--XyZ--"},
                    Broken{"unterminated_quote", "--XyZ\r\nContent-Disposition: form-data; name=\"files\r\n\r\nx\r\n--XyZ--"},
                    Broken{"no_blank_line", "--XyZ\r\nContent-Disposition: form-data; name=\"f\"\r\nx--XyZ--"}),
    [](const auto& info) { return info.param.name; });

// The boundary is read only from multipart/form-data. The type is matched without regard to case,
// quotes are removed, and other parameters are skipped. Other types, or a missing boundary, give
// an empty result.
TEST(Multipart, BoundaryComesOnlyFromFormData) {
    EXPECT_EQ(http::multipart_boundary("multipart/form-data; boundary=abc"), "abc");
    EXPECT_EQ(http::multipart_boundary("Multipart/Form-Data; charset=x; boundary=\"a b\""), "a b");
    EXPECT_FALSE(http::multipart_boundary("multipart/mixed; boundary=abc"));
    EXPECT_FALSE(http::multipart_boundary("multipart/form-data"));
    EXPECT_FALSE(http::multipart_boundary("application/json"));
}

struct Name {
    const char* given;
    const char* stored;
};

class SafeFileName : public testing::TestWithParam<Name> {};

TEST_P(SafeFileName, KeepsOnlyTheLastSegmentWithoutPathOrControlCharacters) {
    EXPECT_EQ(core::safe_file_name(GetParam().given), GetParam().stored);
}

// Only the segment after the last '/' or '\' is kept. Quotes and angle brackets become '_', and CR
// and LF are dropped. A name left empty, "..", or bytes that are not valid UTF-8 fall back to
// "file", while valid multi-byte names are kept.
INSTANTIATE_TEST_SUITE_P(Names, SafeFileName,
                         testing::Values(Name{"report.pdf", "report.pdf"},
                                         Name{"../../etc/passwd", "passwd"},
                                         Name{"C:\\Users\\x\\doc.docx", "doc.docx"},
                                         Name{"a\"b<c>.txt", "a_b_c_.txt"},
                                         Name{"line\r\nbreak.txt", "linebreak.txt"},
                                         Name{"..", "file"},
                                         Name{"", "file"},
                                         Name{"\xff\xfe.png", "file"},
                                         Name{"\xd9\x85\xd9\x84\xd9\x81.txt", "\xd9\x85\xd9\x84\xd9\x81.txt"}));

// 100 two-byte sequences make 200 bytes, which are cut to 150. Because 150 is even, the cut falls
// between sequences. Adding "x" must still not fall back to "file".
TEST(SafeFileName, CutsLongNamesOnACharacterBoundary) {
    std::string arabic;
    // Each appended pair of bytes is one two-byte sequence.
    for (int i = 0; i < 100; ++i) arabic += "\xd9\x85";  // 200 bytes
    auto cut = core::safe_file_name(arabic);
    EXPECT_EQ(cut.size(), 150u);
    EXPECT_NE(core::safe_file_name(arabic + "x"), "file");
}

// The allow list is matched exactly, so a type with a parameter after it is refused, as are the
// empty string and types not on the list.
TEST(UploadTypes, FollowTheAllowList) {
    for (const char* ok : {"image/png", "application/pdf", "text/plain", "video/webm", "application/x-tar"})
        EXPECT_TRUE(core::upload_type_allowed(ok)) << ok;
    for (const char* no : {"text/html", "image/svg+xml", "application/x-msdownload", "", "image/png; x"})
        EXPECT_FALSE(core::upload_type_allowed(no)) << no;
}

}  // namespace
