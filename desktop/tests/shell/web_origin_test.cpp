#include "shell/gtk_webkit/web_origin.h"

#include <gtest/gtest.h>

namespace kelvora::shell::gtk {
namespace {

const PageOrigin kOrigin{"kelvora.localhost", 34115};

struct OriginCase {
    const char* name;
    const char* uri;
    bool expected;
};

class AppOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(AppOrigin, ComparesParsedOrigins) { EXPECT_EQ(isAppOrigin(GetParam().uri, kOrigin), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Table, AppOrigin,
    ::testing::Values(OriginCase{"root", "http://kelvora.localhost:34115/", true},
                      OriginCase{"route", "http://kelvora.localhost:34115/w/x/chat?chatId=1#m", true},
                      OriginCase{"host_case", "http://KELVORA.localhost:34115/", true},
                      OriginCase{"other_port", "http://kelvora.localhost:34116/", false},
                      OriginCase{"default_port", "http://kelvora.localhost/", false},
                      OriginCase{"https", "https://kelvora.localhost:34115/", false},
                      OriginCase{"longer_host", "http://kelvora.localhost.evil.test:34115/", false},
                      OriginCase{"port_then_host", "http://kelvora.localhost:34115.evil.test/", false},
                      OriginCase{"user_info", "http://kelvora.localhost:34115@evil.test/", false},
                      OriginCase{"in_query", "http://evil.test/?http://kelvora.localhost:34115/", false},
                      OriginCase{"subdomain", "http://a.kelvora.localhost:34115/", false},
                      OriginCase{"javascript", "javascript:alert(1)", false},
                      OriginCase{"blank", "about:blank", false},
                      OriginCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SameOrigin, DefaultPortsMatchTheirScheme) {
    EXPECT_TRUE(sameOrigin("https://challenges.example/x", "https://challenges.example"));
    EXPECT_TRUE(sameOrigin("https://challenges.example:443/x", "https://challenges.example"));
    EXPECT_FALSE(sameOrigin("http://challenges.example/x", "https://challenges.example"));
}

struct LinkCase {
    const char* name;
    const char* uri;
    const char* expected; // null: not opened
};

class ExternalLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ExternalLink, OnlyWellFormedHttpsGoesToTheBrowser) {
    const auto link = externalHttpsLink(GetParam().uri);
    if (GetParam().expected) {
        ASSERT_TRUE(link);
        EXPECT_EQ(*link, GetParam().expected);
    } else {
        EXPECT_FALSE(link);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExternalLink,
    ::testing::Values(LinkCase{"https", "https://kelvora.com/help?q=1", "https://kelvora.com/help?q=1"},
                      LinkCase{"http", "http://kelvora.com/", nullptr},
                      LinkCase{"mailto", "mailto:someone@kelvora.com", nullptr},
                      LinkCase{"file", "file:///etc/passwd", nullptr},
                      LinkCase{"javascript", "javascript:alert(1)", nullptr},
                      LinkCase{"no_host", "https:///path", nullptr},
                      LinkCase{"garbage", "not a url", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

class BrowserLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(BrowserLink, OpensHttpsOrLoopbackHttpOnly) {
    const auto link = browserLink(GetParam().uri);
    if (GetParam().expected) {
        ASSERT_TRUE(link);
        EXPECT_EQ(*link, GetParam().expected);
    } else {
        EXPECT_FALSE(link);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrowserLink,
    ::testing::Values(
        LinkCase{"google", "https://accounts.google.com/o/oauth2/v2/auth?client_id=a&state=b",
                 "https://accounts.google.com/o/oauth2/v2/auth?client_id=a&state=b"},
        LinkCase{"standin_ipv4", "http://127.0.0.1:8787/google-standin/authorize?x=1", "http://127.0.0.1:8787/google-standin/authorize?x=1"},
        LinkCase{"standin_localhost", "http://LOCALHOST:8787/a", "http://LOCALHOST:8787/a"},
        LinkCase{"standin_ipv6", "http://[::1]:8787/a", "http://[::1]:8787/a"},
        LinkCase{"http_elsewhere", "http://accounts.google.com/", nullptr},
        LinkCase{"loopback_lookalike", "http://127.0.0.1.evil.test/", nullptr},
        LinkCase{"localhost_suffix", "http://localhost.evil.test:8787/", nullptr},
        LinkCase{"userinfo_trick", "http://localhost@evil.test/", nullptr},
        LinkCase{"https_userinfo", "https://user:pw@accounts.google.com/", nullptr},
        LinkCase{"file", "file:///etc/passwd", nullptr},
        LinkCase{"javascript", "javascript:alert(1)", nullptr},
        LinkCase{"garbage", "not a url", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelvora::shell::gtk
