#pragma once

#include <string>

namespace base {

enum class HexCase { Lower, Upper };

// A byte as its two hexadecimal digits: 0x1F gives "1f", or "1F" in upper case.
[[nodiscard]] inline std::string hex(unsigned char byte, HexCase letters = HexCase::Lower) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0xF]};
}

}  // namespace base
