#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rules {

// The first rule a password breaks, as the message shown to the user; nullopt when it is valid.
std::optional<std::string> password_problem(std::string_view password);

}  // namespace rules
