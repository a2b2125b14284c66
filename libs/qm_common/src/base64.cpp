/*
 * Turns bytes into base64 text, three bytes at a time as a 24-bit group cut into four 6-bit
 * symbols.
 */
#include <qm_common/base64.hpp>

#include <cstdint>

namespace qm_common {

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet, Base64Padding padding) {
    const char* symbols = alphabet == Base64Alphabet::Standard
                              ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
                              : "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16U;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8U;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += symbols[(group >> 18U) & 0x3FU];
        text += symbols[(group >> 12U) & 0x3FU];
        // A last group of one byte gives two symbols, one of two bytes gives three.
        if (left > 1)
            text += symbols[(group >> 6U) & 0x3FU];
        if (left > 2)
            text += symbols[group & 0x3FU];
    }
    // One leftover byte needs two signs and two need one; the outer % 3 turns 3 into 0 when
    // nothing is left over. "M" becomes "TQ==".
    if (padding == Base64Padding::Padded)
        text.append((3 - bytes.size() % 3) % 3, '=');
    return text;
}

}  // namespace qm_common
