#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm_string_utils {

// One step of UTF-8 decoding: the code point, or none when the bytes are ill-formed; `length` is how many bytes
// the step covers (for ill-formed input, the longest prefix that could have started a valid sequence, at least 1).
struct Utf8Step {
    std::optional<char32_t> code_point;
    std::size_t length = 0;
};

// Whether `byte` continues a multi-byte sequence rather than starting one.
inline bool is_continuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// Decodes the character that starts `text`, which must not be empty.
Utf8Step decode_utf8(std::string_view text);

}  // namespace qm_string_utils
