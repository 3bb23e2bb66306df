/*
 * A table of single attempts at a verification code, each decided by rules::check_code from the
 * record's expiry, its earlier attempts, its used flag and whether the code matched.
 */
#include "rules/verification.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using rules::CodeCheck;

const system_clock::time_point kIssued = system_clock::from_time_t(1'800'000'000);

struct Case {
    const char* name;
    minutes after;
    int attempts;
    bool used;
    bool matches;
    CodeCheck expected;
};

class CodeRules : public testing::TestWithParam<Case> {};

TEST_P(CodeRules, DecidesOneTry) {
    const auto& c = GetParam();
    // The record expires kCodeLifetime after kIssued; a try at exactly that expiry is Expired,
    // while one a minute earlier is Accepted.
    rules::CodeRecord record{kIssued + rules::kCodeLifetime, c.attempts, c.used};
    EXPECT_EQ(rules::check_code(record, c.matches, kIssued + c.after), c.expected);
}

// attempts counts earlier tries: with 4 the fifth try is still accepted, and with 5 even the right
// code is refused.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeRules,
    testing::Values(Case{"right_code_in_time", minutes(1), 0, false, true, CodeCheck::Accepted},
                    Case{"wrong_code", minutes(1), 0, false, false, CodeCheck::WrongCode},
                    Case{"last_of_five_tries", minutes(9), 4, false, true, CodeCheck::Accepted},
                    Case{"sixth_try_refused_even_if_right", minutes(1), 5, false, true, CodeCheck::TooManyAttempts},
                    Case{"just_before_ten_minutes", minutes(9), 0, false, true, CodeCheck::Accepted},
                    Case{"at_ten_minutes", minutes(10), 0, false, true, CodeCheck::Expired},
                    Case{"used_once_already", minutes(1), 0, true, true, CodeCheck::AlreadyUsed}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
