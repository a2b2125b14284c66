/*
 * Checks a credential's names and value against the store's limits, so that a caller can refuse
 * them before asking the store. Names are measured in bytes as given, while a value is measured by
 * the size of its UTF-16 form, which is counted in the same pass that validates its UTF-8. Every
 * refusal carries kCredentialRefused.
 */
#include <os/credential_store.hpp>

#include <cstdint>

namespace os {

namespace {

// UTF-16 code units of a UTF-8 text, or none when the text is not well-formed UTF-8.
std::optional<std::size_t> utf16_length(std::string_view text) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[i]);
        // The top bits of the first byte give the sequence length. A stray continuation byte
        // (10xxxxxx) or a byte from 0xF8 up gives 0 and is refused below.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        // The mask drops the length marker: 0x1F for two bytes, 0x0F for three, 0x07 for four.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes must
        // reach, and is refused.
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return std::nullopt;
        // Code points past U+FFFF take a surrogate pair in UTF-16.
        units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

}  // namespace

base::Result<void> check_credential_address(const CredentialAddress& address) {
    if (address.user.size() > kCredentialUserLimitBytes)
        return base::Error(
            "The credential's user name is longer than " + std::to_string(kCredentialUserLimitBytes) + " bytes",
            kCredentialRefused);
    if (address.target.size() > kCredentialTargetLimitBytes)
        return base::Error(
            "The credential's target name is longer than " + std::to_string(kCredentialTargetLimitBytes) + " bytes",
            kCredentialRefused);
    return {};
}

base::Result<void> check_credential_value(std::string_view value) {
    // The store takes a value up to its first NUL, so one inside would cut the value short unnoticed.
    if (value.find('\0') != std::string_view::npos)
        return base::Error("The credential's value holds a NUL character", kCredentialRefused);
    std::optional<std::size_t> units = utf16_length(value);
    if (!units)
        return base::Error("The credential's value is not a UTF-8 text", kCredentialRefused);
    // Each unit is two bytes, so "€" counts as 2 here although it has 3 bytes in UTF-8.
    if (*units * 2 > kCredentialValueLimitBytes)
        return base::Error(
            "The credential's value is longer than " + std::to_string(kCredentialValueLimitBytes) + " bytes",
            kCredentialRefused);
    return {};
}

}  // namespace os
