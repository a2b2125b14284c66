#pragma once

#include <optional>
#include <string>

namespace os {

// The login name of the user running the program, from the password database; none when it has no entry.
std::optional<std::string> user_name();

}  // namespace os
