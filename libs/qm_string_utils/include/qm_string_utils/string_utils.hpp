#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Text helpers over UTF-8. Bytes that are not valid UTF-8 count as one character per broken sequence, so no
// input makes these fail.
namespace qm_string_utils {

// The rest of `text` after its first `count` characters (Unicode scalar values, not bytes).
std::string skip_chars(std::string_view text, std::size_t count);

// `text` without Unicode white space (the White_Space property) at either end.
std::string_view trim(std::string_view text);

// Whether `text` is well-formed UTF-8.
bool is_valid_utf8(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// The value of one hexadecimal digit of either case.
std::optional<int> hex_digit_value(char c);

enum class PlusSign { Literal, Blank };
// "%" and two hex digits become that byte; a broken escape stays as written. Form data also reads "+" as a blank.
std::string percent_decode(std::string_view text, PlusSign plus = PlusSign::Literal);

// `text` with every byte written as "%" and two upper-case hex digits, except the unreserved characters of
// RFC 3986 (ASCII letters and digits, "-", ".", "_", "~") and the characters in `also_kept`.
std::string percent_encode(std::string_view text, std::string_view also_kept = "");

}  // namespace qm_string_utils
