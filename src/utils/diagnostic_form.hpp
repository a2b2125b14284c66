#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The diagnostic form of records in level-0 log lines: `Name { field: value, ... }`, texts in double quotes.
namespace utils::diagnostic_form {

// "text" with quotes, backslashes and control characters escaped.
std::string quoted(std::string_view text);
// None, or Some("text").
std::string optional_text(const std::optional<std::string>& text);
// ["a", "b"]: the items already in their diagnostic form.
std::string list(const std::vector<std::string>& items);

}  // namespace utils::diagnostic_form
