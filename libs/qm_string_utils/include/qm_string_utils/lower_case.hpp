#pragma once

#include <string>
#include <string_view>

namespace qm_string_utils {

// `text` in lower case by Unicode's full mapping (É becomes é, İ becomes i and a combining dot); ill-formed bytes
// become U+FFFD first.
std::string to_lowercase(std::string_view text);

// Whether `text` contains `part` once both are in lower case; an empty `part` is in every text.
bool contains_ignoring_case(std::string_view text, std::string_view part);

}  // namespace qm_string_utils
