#pragma once

#include <string>
#include <string_view>

// basE91 with its standard alphabet: 91 printable ASCII characters, about 23% longer than the bytes.
namespace qm_obfuscator {

std::string encode_base91(std::string_view bytes);

// Characters outside the alphabet (line breaks, blanks) are skipped.
std::string decode_base91(std::string_view text);

}  // namespace qm_obfuscator
