/*
 * Feeds passwords to rules::password_problem and checks that it answers nothing for a valid one
 * and otherwise the message of the broken rule, with length checked before the character classes.
 */
#include "rules/password_policy.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* password;
    const char* problem;  // nullptr when valid
};

class PasswordPolicy : public testing::TestWithParam<Case> {};

TEST_P(PasswordPolicy, ReportsTheFirstBrokenRule) {
    const auto& c = GetParam();
    auto problem = rules::password_problem(c.password);
    if (c.problem == nullptr) {
        // The message operand runs only when the check fails, that is when a problem is present,
        // so *problem never reads an empty optional.
        EXPECT_FALSE(problem.has_value()) << *problem;
    } else {
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(*problem, c.problem);
    }
}

// "ABC#1" breaks both the length rule and the lowercase rule, but only the length message comes
// back. A space and a non-ASCII letter each satisfy the special-character rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, PasswordPolicy,
    testing::Values(
        Case{"valid", "Demo#2026pass", nullptr},
        Case{"seven_characters", "De#2026", "Password must be at least 8 characters long"},
        Case{"empty", "", "Password must be at least 8 characters long"},
        // Length is counted in characters: four Arabic letters are eight bytes but four characters.
        Case{"multibyte_counts_once", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85", "Password must be at least 8 characters long"},
        Case{"no_lowercase", "DEMO#2026PASS", "Password must contain at least one lowercase letter"},
        Case{"length_before_case", "ABC#1", "Password must be at least 8 characters long"},
        Case{"no_uppercase", "demo#2026pass", "Password must contain at least one uppercase letter"},
        Case{"no_digit", "Demo#pass!", "Password must contain at least one digit"},
        Case{"no_special", "Demo2026pass", "Password must contain at least one special character"},
        Case{"space_is_special", "Demo 2026pass", nullptr},
        Case{"non_ascii_is_special", "Demo2026pass\xc3\xa9", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
