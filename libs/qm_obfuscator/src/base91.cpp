/*
 * Converts bytes to pairs of printable symbols and back through a bit queue that is filled at the
 * high end and emptied at the low end. A pair carries 13 or 14 bits, and both directions choose by
 * the same test on the low 13 bits, so a change to one must be made in the other. The decoder's
 * lookup table is computed from the encoder's alphabet, which keeps the two in step.
 */
#include <qm_obfuscator/base91.hpp>

#include <array>
#include <cstdint>

namespace qm_obfuscator {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,./:;<=>?@[]^_`{|}~\"";

constexpr std::array<std::int16_t, 256> kValues = [] {
    std::array<std::int16_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int16_t>(i);
    return values;
}();

}  // namespace

std::string encode_base91(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 123 / 100 + 2);
    std::uint32_t queue = 0;
    unsigned bits = 0;
    for (unsigned char byte : bytes) {
        queue |= static_cast<std::uint32_t>(byte) << bits;
        bits += 8;
        if (bits > 13) {
            // 13 bits suffice when their value leaves room in the pair of symbols, else 14 go out.
            std::uint32_t value = queue & 8191;
            // A pair can express at most 90 * 91 + 90 = 8280, which is 8192 + 88, so a 14th bit
            // fits only when the low 13 bits are 88 or less.
            if (value > 88) {
                queue >>= 13;
                bits -= 13;
            } else {
                value = queue & 16383;
                queue >>= 14;
                bits -= 14;
            }
            text.push_back(kAlphabet[value % 91]);
            text.push_back(kAlphabet[value / 91]);
        }
    }
    if (bits > 0) {
        text.push_back(kAlphabet[queue % 91]);
        if (bits > 7 || queue > 90)
            text.push_back(kAlphabet[queue / 91]);
    }
    return text;
}

std::string decode_base91(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 14 / 16 + 1);
    std::uint32_t queue = 0;
    unsigned bits = 0;
    int pending = -1;
    for (unsigned char symbol : text) {
        int value = kValues[symbol];
        if (value < 0)
            continue;
        if (pending < 0) {
            pending = value;
            continue;
        }
        auto pair = static_cast<std::uint32_t>(pending + value * 91);
        queue |= pair << bits;
        bits += (pair & 8191) > 88 ? 13 : 14;
        do {
            bytes.push_back(static_cast<char>(queue & 0xFF));
            queue >>= 8;
            bits -= 8;
        } while (bits > 7);
        pending = -1;
    }
    // An odd last symbol completes one byte. In "fPNKd" two pairs of 13 bits give three bytes and
    // leave 2 zero bits; d is 29, and 29 << 2 is 116, the final "t".
    if (pending >= 0)
        bytes.push_back(static_cast<char>((queue | static_cast<std::uint32_t>(pending) << bits) & 0xFF));
    return bytes;
}

}  // namespace qm_obfuscator
