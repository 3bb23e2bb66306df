/*
 * Checks one code try in a fixed order: a used code or exhausted attempts are refused before
 * expiry is checked, and expiry is checked before the match.
 */
#include "rules/verification.h"

namespace rules {

CodeCheck check_code(const CodeRecord& record, bool code_matches, std::chrono::system_clock::time_point now) {
    if (record.used) return CodeCheck::AlreadyUsed;
    if (record.attempts >= kMaxCodeAttempts) return CodeCheck::TooManyAttempts;
    if (now >= record.expires_at) return CodeCheck::Expired;
    return code_matches ? CodeCheck::Accepted : CodeCheck::WrongCode;
}

}  // namespace rules
