// The office's own SMS classifier: what kind of message a phone text is, from
// words and shapes that Arabic and English notices use.
#pragma once

#include <string>
#include <string_view>

namespace rules {

// One of "CODE_OTP", "APPOINTMENT", "TASK", "CASE" or "UNCLASSIFIED".
std::string classify_sms(std::string_view text);

}  // namespace rules
