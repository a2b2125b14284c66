#pragma once

#include <string_view>
#include <vector>

namespace qm_obfuscator {

// The characters of a UTF-8 text, each as its bytes; an ill-formed sequence counts as one character.
std::vector<std::string_view> utf8_chars(std::string_view text);

}  // namespace qm_obfuscator
