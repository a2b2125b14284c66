#include "utf8.hpp"

#include <cassert>

namespace qm_string_utils {

Utf8Step decode_utf8(std::string_view text) {
    assert(!text.empty() && "decode_utf8 of an empty text");
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80U)
        return {lead, 1};

    // The range of the second byte narrows for some lead bytes to rule out overlong forms, surrogates and
    // code points above U+10FFFF (the well-formed byte table of the Unicode standard).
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
        const bool in_range = i == 1 ? byte >= second_low && byte <= second_high : is_continuation(byte);
        if (!in_range)
            return {std::nullopt, i};
        code_point = (code_point << 6U) | (byte & 0x3FU);
    }
    return {code_point, length};
}

}  // namespace qm_string_utils
