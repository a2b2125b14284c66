#pragma once

#include <cassert>
#include <cstddef>
#include <optional>
#include <string_view>

namespace base {

// One step of reading UTF-8: the code point of a well-formed sequence, or none for an ill-formed part, the longest
// start of a sequence that the bytes after it break (at least one byte), which a browser's decoder shows as one
// U+FFFD. `length` is how many bytes the step covers.
struct Utf8Step {
    std::optional<char32_t> code_point;
    std::size_t length = 0;
};

// Whether `byte` continues a multi-byte sequence rather than starting one.
inline bool is_utf8_continuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// Decodes the character that starts `text`, which must not be empty.
[[nodiscard]] inline Utf8Step decode_utf8(std::string_view text) {
    assert(!text.empty() && "decode_utf8 of an empty text");
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80U)
        return {lead, 1};

    // The range of the second byte narrows for some lead bytes to rule out over-long forms, surrogates and code
    // points past U+10FFFF (the well-formed byte table of the Unicode standard).
    std::size_t length = 0;
    char32_t code_point = 0;
    unsigned char second_low = 0x80U;
    unsigned char second_high = 0xBFU;
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        code_point = lead & 0x1FU;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        code_point = lead & 0x0FU;
        if (lead == 0xE0U)
            second_low = 0xA0U;
        if (lead == 0xEDU)
            second_high = 0x9FU;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        code_point = lead & 0x07U;
        if (lead == 0xF0U)
            second_low = 0x90U;
        if (lead == 0xF4U)
            second_high = 0x8FU;
    } else {
        return {std::nullopt, 1};
    }

    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return {std::nullopt, i};
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool in_range = i == 1 ? byte >= second_low && byte <= second_high : is_utf8_continuation(byte);
        if (!in_range)
            return {std::nullopt, i};
        code_point = (code_point << 6U) | (byte & 0x3FU);
    }
    return {code_point, length};
}

// What a browser shows for an ill-formed part.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace base
