/*
 * Reads base64 whose 64 symbols may be multi-byte characters. Creation splits the alphabet with
 * utf8_chars and maps each character to its position, refusing a wrong count or a repeat, so a
 * decoder exists only with a complete map. Decoding splits the text the same way and looks up
 * whole characters, stopping at the first one it does not know.
 */
#include <qm_obfuscator/base64.hpp>

#include <qm_logger/logger.hpp>
#include "utf8_chars.hpp"

#include <cstdint>

namespace qm_obfuscator {

namespace {

base::Error alphabet_error(std::string message) {
    return base::Error(
        qm_logger::error_line(qm_logger::kError, "qm_obfuscator::base64", "new", [&] { return std::move(message); }));
}

}  // namespace

base::Result<CustomBase64Decoder> CustomBase64Decoder::create(std::string_view alphabet) {
    std::vector<std::string_view> symbols = utf8_chars(alphabet);
    if (symbols.size() != 64)
        return alphabet_error("Alphabet must contain exactly 64 unique characters.");
    std::unordered_map<std::string, unsigned> values;
    for (unsigned position = 0; position < symbols.size(); ++position) {
        if (!values.emplace(std::string(symbols[position]), position).second)
            return alphabet_error("Duplicate character '" + std::string(symbols[position]) + "' in alphabet.");
    }
    return CustomBase64Decoder(std::move(values));
}

base::Result<std::string> CustomBase64Decoder::decode(std::string_view text) const {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    std::string bytes;
    std::uint32_t accumulator = 0;
    unsigned pending_bits = 0;
    for (std::string_view symbol : utf8_chars(text)) {
        auto found = values_.find(std::string(symbol));
        if (found == values_.end())
            return base::Error("Invalid character: " + std::string(symbol));
        accumulator = accumulator * 64 + found->second;
        // With nothing pending a symbol only adds its 6 bits; otherwise 6 more less the 8 written
        // leaves 2 fewer. In "gduF" of the tests, g is 19 and d is 22: 19 * 64 + 22 = 1238, and
        // 1238 >> 4 is 77, the "M".
        if (pending_bits <= 1) {
            pending_bits += 6;
        } else {
            pending_bits -= 2;
            bytes.push_back(static_cast<char>((accumulator >> pending_bits) & 0xFF));
            accumulator &= (1U << pending_bits) - 1;
        }
    }
    for (int dropped = 0; dropped < 2 && !bytes.empty() && bytes.back() == '\0'; ++dropped)
        bytes.pop_back();
    return bytes;
}

}  // namespace qm_obfuscator
