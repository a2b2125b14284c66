#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// One step of reading UTF-8: a well-formed sequence, or the longest start of one that the bytes after it break
// (at least one byte), which a browser's decoder shows as one U+FFFD.
struct Utf8Step {
    std::size_t length = 0;
    bool valid = false;
};

// The step at `at`, which is before the end of `text`.
[[nodiscard]] inline Utf8Step utf8_step(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80)
        return {1, true};
    std::size_t needed = 0;
    unsigned char low = 0x80;  // the range of the second byte; the later ones are 80..BF
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        needed = 1;
    } else if (first >= 0xE0 && first <= 0xEF) {
        needed = 2;
        low = first == 0xE0 ? 0xA0 : 0x80;   // no over-long form
        high = first == 0xED ? 0x9F : 0xBF;  // no surrogate
    } else if (first >= 0xF0 && first <= 0xF4) {
        needed = 3;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t length = 1;
    for (; length <= needed; ++length, low = 0x80, high = 0xBF) {
        if (at + length >= text.size() || byte(at + length) < low || byte(at + length) > high)
            return {length, false};
    }
    return {length, true};
}

// What a browser shows for an ill-formed part.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace base
