/*
 * Drives AssetServer over a fixture asset tree with two host scripts and a fixed policy, checking
 * status codes, content types, caching headers and bodies. A document (an index.html) must come
 * back with a CSP meta tag and the host script tags inserted into its head, plus the same policy
 * as a response header. Any other file must be byte-identical to the fixture. The tables also pin
 * down path normalisation, fallback of app routes to the root document, refusal of traversal and
 * bad escapes, and GET-only handling. Separate tests cover injectIntoHead and
 * buildContentSecurityPolicy directly.
 */
#include "assets/asset_server.h"

#include <gtest/gtest.h>

#include <string>

// Returns the fixture tree that the shared server and the fixture() helper both read from.
const kelvora::assets::AssetTree& kelvoraFixtureTree();

namespace kelvora::assets {
namespace {

// These paths are answered by the server itself, and kBridgeTags lists their script tags in the
// same order as this vector.
const std::vector<HostScript> kScripts = {{"/_kelvora/ipc.js", "ipc();"}, {"/_kelvora/runtime.js", "runtime();"}};
constexpr const char* kBridgeTags = R"(<script src="/_kelvora/ipc.js"></script><script src="/_kelvora/runtime.js"></script>)";

// Built once on first use and shared by every test, so the outcome of one handle call must not
// depend on earlier calls.
const AssetServer& server() {
    static const AssetServer s(kelvoraFixtureTree(), kScripts, "default-src 'self'");
    return s;
}

// An empty result means the fixture lacks the path. AnswersTheTable then fails at its ASSERT_FALSE
// rather than comparing bodies.
std::string fixture(std::string_view path) {
    const AssetFile* file = kelvoraFixtureTree().file(path);
    return file ? std::string(file->data) : std::string();
}

struct ServeCase {
    const char* name;
    const char* method;
    const char* target;
    int status;
    const char* contentType; // prefix; empty: not checked
    const char* servedFile;  // fixture path whose content (injected when a document) is the body
};

class Serving : public ::testing::TestWithParam<ServeCase> {};

TEST_P(Serving, AnswersTheTable) {
    const ServeCase& c = GetParam();
    const HttpResponse response = server().handle(c.method, c.target);
    EXPECT_EQ(response.status, c.status);
    // An empty contentType column begins with NUL, so this check is skipped for that row.
    if (*c.contentType) EXPECT_TRUE(response.contentType.starts_with(c.contentType)) << response.contentType;
    if (!*c.servedFile) return;
    const std::string raw = fixture(c.servedFile);
    ASSERT_FALSE(raw.empty());
    // Documents are recognised by name here. The expected body is the raw file with the meta tag,
    // then both script tags, placed after its head start tag.
    if (std::string_view(c.servedFile).ends_with("index.html")) {
        EXPECT_TRUE(response.isDocument);
        EXPECT_EQ(response.body(), injectIntoHead(raw, std::string(R"(<meta http-equiv="Content-Security-Policy" content="default-src 'self'">)") + kBridgeTags));
        EXPECT_EQ(response.header("Content-Security-Policy"), "default-src 'self'");
    } else {
        EXPECT_FALSE(response.isDocument);
        EXPECT_EQ(response.body(), raw); // nothing inserted outside documents
    }
}

// Worked rows: "/docs" without a slash gets 404 while "/docs/" serves docs/index.html. "/w/x/chat"
// has no extension and is outside assets, so it falls back to index.html. "/assets/missing" and
// "/missing.png" stay 404. A query string and "./" or "//" segments are ignored. Any "..", whether
// plain, percent-encoded, double-encoded as %252e, or hidden behind an encoded slash or backslash,
// gives 400 rather than 404, as do NUL, bad escapes and a relative target.
INSTANTIATE_TEST_SUITE_P(
    Table, Serving,
    ::testing::Values(
        ServeCase{"root_document", "GET", "/", 200, "text/html", "index.html"},
        ServeCase{"index_by_name", "GET", "/index.html", 200, "text/html", "index.html"},
        ServeCase{"folder_with_slash", "GET", "/docs/", 200, "text/html", "docs/index.html"},
        ServeCase{"folder_without_slash", "GET", "/docs", 404, "text/plain", ""},
        ServeCase{"folder_without_index", "GET", "/fonts/", 404, "", ""},
        ServeCase{"script", "GET", "/assets/app-1234.js", 200, "text/javascript", "assets/app-1234.js"},
        ServeCase{"style", "GET", "/assets/app-1234.css", 200, "text/css", "assets/app-1234.css"},
        ServeCase{"manifest", "GET", "/manifest.webmanifest", 200, "application/manifest+json", "manifest.webmanifest"},
        ServeCase{"font", "GET", "/fonts/face.woff2", 200, "font/woff2", "fonts/face.woff2"},
        ServeCase{"encoded_space", "GET", "/assets/message%20sound-abc.mp3", 200, "audio/mpeg", "assets/message sound-abc.mp3"},
        ServeCase{"sniffed_image", "GET", "/assets/pixel-image", 200, "image/png", "assets/pixel-image"},
        ServeCase{"sniffed_text", "GET", "/docs/readme", 200, "text/plain", "docs/readme"},
        ServeCase{"query_ignored", "GET", "/assets/app-1234.js?v=2", 200, "text/javascript", "assets/app-1234.js"},
        ServeCase{"dot_and_double_slash", "GET", "/./assets//app-1234.js", 200, "text/javascript", "assets/app-1234.js"},
        ServeCase{"file_with_slash", "GET", "/assets/app-1234.js/", 404, "", ""},
        ServeCase{"missing_under_assets", "GET", "/assets/missing.js", 404, "text/plain", ""},
        ServeCase{"missing_under_assets_no_extension", "GET", "/assets/missing", 404, "", ""},
        ServeCase{"missing_file_with_extension", "GET", "/missing.png", 404, "", ""},
        ServeCase{"route_sign_in", "GET", "/auth/login", 200, "text/html", "index.html"},
        ServeCase{"route_chat", "GET", "/w/x/chat", 200, "text/html", "index.html"},
        ServeCase{"route_with_query", "GET", "/w/x/chat?chatId=7&chatType=group", 200, "text/html", "index.html"},
        ServeCase{"route_trailing_slash", "GET", "/workspaces/select-account/", 200, "text/html", "index.html"},
        ServeCase{"dotdot", "GET", "/../index.html", 400, "", ""},
        ServeCase{"dotdot_inside", "GET", "/assets/../../etc/passwd", 400, "", ""},
        ServeCase{"encoded_dotdot", "GET", "/%2e%2e/%2E%2E/etc/passwd", 400, "", ""},
        ServeCase{"encoded_slash_dotdot", "GET", "/assets%2f..%2f..%2fetc%2fpasswd", 400, "", ""},
        ServeCase{"double_encoded_dotdot", "GET", "/%252e%252e/index.html", 400, "", ""},
        ServeCase{"nul", "GET", "/index.html%00.js", 400, "", ""},
        ServeCase{"backslash", "GET", "/assets\\..\\index.html", 400, "", ""},
        ServeCase{"encoded_backslash", "GET", "/assets%5c..%5cindex.html", 400, "", ""},
        ServeCase{"bad_escape", "GET", "/assets/%zz.js", 400, "", ""},
        ServeCase{"truncated_escape", "GET", "/assets/app%2", 400, "", ""},
        ServeCase{"not_absolute", "GET", "index.html", 400, "", ""},
        ServeCase{"post_refused", "POST", "/", 405, "", ""},
        ServeCase{"head_refused", "HEAD", "/index.html", 405, "", ""},
        ServeCase{"options_refused", "OPTIONS", "/assets/app-1234.js", 405, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Serving, RefusedMethodsNameGet) {
    // A refused method is answered with an Allow header naming GET alone.
    EXPECT_EQ(server().handle("PUT", "/").header("Allow"), "GET");
}

// Each host script path returns its source from kScripts with a JavaScript type, and no injection
// is applied to it.
TEST(Serving, HostScriptsAreServedAndNeverShadowedByTheTree) {
    for (const auto& script : kScripts) {
        const HttpResponse response = server().handle("GET", script.path);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.body(), script.source);
        EXPECT_TRUE(response.contentType.starts_with("text/javascript"));
        EXPECT_FALSE(response.isDocument);
    }
}

TEST(Serving, HashedAssetsAreImmutableAndDocumentsAreNot) {
    // A hashed asset may be cached for a year: 31536000 is 365 × 86400 seconds. The root document
    // must be revalidated on every load.
    EXPECT_EQ(server().handle("GET", "/assets/app-1234.js").header("Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(server().handle("GET", "/").header("Cache-Control"), "no-cache");
}

struct InjectCase {
    const char* name;
    const char* document;
    const char* expected;
};

class Injection : public ::testing::TestWithParam<InjectCase> {};

TEST_P(Injection, GoesRightAfterTheHeadStartTag) {
    EXPECT_EQ(injectIntoHead(GetParam().document, "<X>"), GetParam().expected);
}

// The match on head is case-insensitive and accepts attributes, and header is not taken for head.
// With no head the text goes right after the html start tag, and with neither tag it goes at the
// very start.
INSTANTIATE_TEST_SUITE_P(
    Table, Injection,
    ::testing::Values(InjectCase{"plain_head", "<html><head><title>t</title>", "<html><head><X><title>t</title>"},
                      InjectCase{"head_with_attributes", "<HTML><HEAD lang=\"en\">a", "<HTML><HEAD lang=\"en\"><X>a"},
                      InjectCase{"header_is_not_head", "<html><body><header>h</header>",
                                 "<html><X><body><header>h</header>"},
                      InjectCase{"no_head_no_html", "<p>hi</p>", "<X><p>hi</p>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSecurityPolicy, AllowsScriptsOnlyFromTheAppAndConnectionsOnlyToServices) {
    // With only connection services given, scripts stay limited to 'self', connect-src lists the
    // services after 'self', objects are blocked, eval is not allowed, and the listed wide img-src
    // form is absent.
    const std::string csp = buildContentSecurityPolicy({"http://localhost:8787", "ws://localhost:8787"}, {});
    EXPECT_NE(csp.find("script-src 'self';"), std::string::npos);
    EXPECT_NE(csp.find("connect-src 'self' http://localhost:8787 ws://localhost:8787;"), std::string::npos);
    EXPECT_NE(csp.find("object-src 'none'"), std::string::npos);
    EXPECT_EQ(csp.find("unsafe-eval"), std::string::npos);
    EXPECT_EQ(csp.find("img-src 'self' data: blob: https: http://localhost:8787 ws:"), std::string::npos);
}

TEST(ContentSecurityPolicy, NamedScriptAndFrameOriginsAreTheOnlyOutsideOnes) {
    // The second argument feeds frame-src and the third feeds script-src, and each list follows
    // 'self' in its directive.
    const std::string csp = buildContentSecurityPolicy({}, {"https://frames.example"}, {"https://scripts.example"});
    EXPECT_NE(csp.find("script-src 'self' https://scripts.example;"), std::string::npos);
    EXPECT_NE(csp.find("frame-src 'self' https://frames.example;"), std::string::npos);
}

} // namespace
} // namespace kelvora::assets
