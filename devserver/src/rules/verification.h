// The rules of an e-mailed code: valid for ten minutes, used once, and refused
// after five wrong tries.
#pragma once

#include <chrono>
#include <string>

namespace rules {

inline constexpr std::chrono::minutes kCodeLifetime{10};
inline constexpr int kMaxCodeAttempts = 5;

enum class CodeCheck { Accepted, WrongCode, Expired, AlreadyUsed, TooManyAttempts };

struct CodeRecord {
    std::chrono::system_clock::time_point expires_at;
    int attempts = 0;  // wrong tries so far
    bool used = false;
};

// Decides one try; the caller records a WrongCode as a new attempt and an Accepted as used.
CodeCheck check_code(const CodeRecord& record, bool code_matches, std::chrono::system_clock::time_point now);

}  // namespace rules
