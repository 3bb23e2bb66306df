/*
 * Checks the redirect parsing. parseRequestHead reads only the HTTP request line into a method, a
 * decoded path and a decoded query map. judgeRedirect decides whether a parsed request is the
 * callback, whether its state matches, and whether it carries a code or an error. Parsing fails on
 * anything but an origin-form target with an HTTP version, on bad escapes, and on a repeated
 * state. The judge reports NotOurs for other paths and methods, so the listener can keep waiting.
 */
#include "auth/redirect_request.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

namespace kelvora::auth {
namespace {

// Failing rows set only name, text and ok, and the remaining fields keep their empty defaults.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    const char* method = "";
    const char* path = "";
    std::map<std::string, std::string> query = {};
};

// '+' becomes a space only in the query, while %20 decodes in both path and query. Empty pairs
// between '&' are dropped, and a key without '=' maps to an empty value. The fragment is cut off,
// and a line without CRLF still parses. A missing version, another protocol, a lower-case method,
// an absolute target or binary bytes all fail.
const ParseCase kParse[] = {
    {"redirect", "GET /oauth2/callback?code=4%2F0Ab&state=xyz HTTP/1.1\r\nHost: 127.0.0.1:5000\r\n\r\n", true, "GET",
     "/oauth2/callback", {{"code", "4/0Ab"}, {"state", "xyz"}}},
    {"plus_is_space", "GET /cb?error=access_denied&error_description=User+said+no HTTP/1.1\r\n\r\n", true, "GET", "/cb",
     {{"error", "access_denied"}, {"error_description", "User said no"}}},
    {"plus_in_path_is_literal", "GET /a+b%20c?q=1+2 HTTP/1.1\r\n\r\n", true, "GET", "/a+b c", {{"q", "1 2"}}},
    {"no_query", "GET /favicon.ico HTTP/1.1\r\n\r\n", true, "GET", "/favicon.ico"},
    {"empty_pairs_skipped", "GET /cb?&code=a&&state=b& HTTP/1.0\r\n\r\n", true, "GET", "/cb", {{"code", "a"}, {"state", "b"}}},
    {"value_without_equals", "GET /cb?code HTTP/1.1\r\n\r\n", true, "GET", "/cb", {{"code", ""}}},
    {"fragment_dropped", "GET /cb?code=a#x HTTP/1.1\r\n\r\n", true, "GET", "/cb", {{"code", "a"}}},
    {"line_only", "GET /cb?code=a HTTP/1.1", true, "GET", "/cb", {{"code", "a"}}},
    {"duplicate_state", "GET /cb?state=a&state=b&code=c HTTP/1.1\r\n\r\n", false},
    {"bad_escape", "GET /cb?code=%G1 HTTP/1.1\r\n\r\n", false},
    {"cut_escape", "GET /cb?code=%4 HTTP/1.1\r\n\r\n", false},
    {"absolute_target", "GET http://127.0.0.1/cb?code=a HTTP/1.1\r\n\r\n", false},
    {"no_version", "GET /cb?code=a\r\n\r\n", false},
    {"other_protocol", "GET /cb?code=a SPDY/3\r\n\r\n", false},
    {"lower_case_method", "get /cb HTTP/1.1\r\n\r\n", false},
    {"empty", "", false},
    {"tls_hello_bytes", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", false},
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, RequestLine) {
    const auto& c = GetParam();
    const auto head = parseRequestHead(c.text);
    // For failing rows only the absence of a result is checked.
    ASSERT_EQ(head.has_value(), c.ok);
    if (!head) return;
    EXPECT_EQ(head->method, c.method);
    EXPECT_EQ(head->path, c.path);
    EXPECT_EQ(head->query, c.query);
}

INSTANTIATE_TEST_SUITE_P(Cases, Parse, testing::ValuesIn(kParse), [](const auto& info) { return std::string(info.param.name); });

struct JudgeCase {
    const char* name;
    const char* text;
    RedirectStatus status;
    const char* code = "";
    const char* error = "";
};

constexpr const char* kState = "s3cr3t-state";

// The state must match exactly, so a prefix or a longer value both mismatch. State is judged
// before error, so an error with a wrong state is StateMismatch rather than Denied. HEAD counts
// like GET while POST is NotOurs, and an empty code is Malformed, as is a missing one.
const JudgeCase kJudge[] = {
    {"code_with_state", "GET /oauth2/callback?state=s3cr3t-state&code=abc HTTP/1.1", RedirectStatus::Code, "abc"},
    {"head_request_counts", "HEAD /oauth2/callback?state=s3cr3t-state&code=abc HTTP/1.1", RedirectStatus::Code, "abc"},
    {"favicon", "GET /favicon.ico HTTP/1.1", RedirectStatus::NotOurs},
    {"other_path_with_code", "GET /other?state=s3cr3t-state&code=abc HTTP/1.1", RedirectStatus::NotOurs},
    {"post_to_callback", "POST /oauth2/callback?state=s3cr3t-state&code=abc HTTP/1.1", RedirectStatus::NotOurs},
    {"wrong_state", "GET /oauth2/callback?state=other&code=abc HTTP/1.1", RedirectStatus::StateMismatch},
    {"state_prefix", "GET /oauth2/callback?state=s3cr3t&code=abc HTTP/1.1", RedirectStatus::StateMismatch},
    {"state_longer", "GET /oauth2/callback?state=s3cr3t-state-x&code=abc HTTP/1.1", RedirectStatus::StateMismatch},
    {"no_state", "GET /oauth2/callback?code=abc HTTP/1.1", RedirectStatus::StateMismatch},
    {"error_with_wrong_state", "GET /oauth2/callback?state=x&error=access_denied HTTP/1.1", RedirectStatus::StateMismatch},
    {"denied", "GET /oauth2/callback?state=s3cr3t-state&error=access_denied HTTP/1.1", RedirectStatus::Denied, "",
     "access_denied"},
    {"no_code", "GET /oauth2/callback?state=s3cr3t-state HTTP/1.1", RedirectStatus::Malformed},
    {"empty_code", "GET /oauth2/callback?state=s3cr3t-state&code= HTTP/1.1", RedirectStatus::Malformed},
};

class Judge : public testing::TestWithParam<JudgeCase> {};

TEST_P(Judge, Outcome) {
    const auto& c = GetParam();
    const auto head = parseRequestHead(c.text);
    ASSERT_TRUE(head.has_value());
    const RedirectOutcome outcome = judgeRedirect(*head, "/oauth2/callback", kState);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.error, c.error);
}

INSTANTIATE_TEST_SUITE_P(Cases, Judge, testing::ValuesIn(kJudge), [](const auto& info) { return std::string(info.param.name); });

TEST(Judge, AnEmptyExpectedStateNeverMatches) {
    const auto head = parseRequestHead("GET /oauth2/callback?state=&code=abc HTTP/1.1");
    ASSERT_TRUE(head.has_value());
    // Even though the sent state equals the expected one here, an empty expected state is refused.
    EXPECT_EQ(judgeRedirect(*head, "/oauth2/callback", "").status, RedirectStatus::StateMismatch);
}

} // namespace
} // namespace kelvora::auth
