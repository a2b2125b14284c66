#pragma once

#include <base/result.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

// base64 over an alphabet of the program's own: 64 distinct characters (Unicode scalar values, any of them).
namespace qm_obfuscator {

class CustomBase64Decoder {
public:
    // Fails with the level-50 log line of "Alphabet must contain exactly 64 unique characters." or
    // "Duplicate character '<c>' in alphabet." (an empty text when such lines are not logged).
    static base::Result<CustomBase64Decoder> create(std::string_view alphabet);

    // Trailing "=" are ignored; a character outside the alphabet fails with "Invalid character: <c>". Up to two
    // zero bytes at the end of the result are dropped, as the protected texts were made that way.
    [[nodiscard]] base::Result<std::string> decode(std::string_view text) const;

private:
    explicit CustomBase64Decoder(std::unordered_map<std::string, unsigned> values) : values_(std::move(values)) {}

    std::unordered_map<std::string, unsigned> values_;  // a character's UTF-8 bytes -> its 6-bit value
};

}  // namespace qm_obfuscator
