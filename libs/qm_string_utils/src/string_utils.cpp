/*
 * Walks UTF-8 text one decoded step at a time to skip, trim, check and repair it, and turns bytes
 * into percent escapes and back. The text walkers advance an offset or shrink a view by the length
 * of each step, so they end only because a step covers at least one byte. Nothing is kept between
 * calls; trim returns a view into the caller's text, which must outlive it, while the other text
 * results are copies.
 */
#include <qm_string_utils/string_utils.hpp>

#include <base/hex.hpp>
#include <base/utf8.hpp>

namespace qm_string_utils {

using base::decode_utf8;
using base::Utf8Step;

namespace {

bool is_white_space(char32_t c) {
    // The zero-width space U+200B lies just past the end of the 0x2000 to 0x200A range, so it is
    // not trimmed.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The byte length of the white-space character that ends `text`, or 0 when it ends otherwise.
std::size_t trailing_white_space_length(std::string_view text) {
    // `text` must not be empty, or the subtraction would wrap around; trim checks this before each
    // call.
    std::size_t start = text.size() - 1;
    // Backs up over at most three continuation bytes, as many as a four-byte character has.
    while (start > 0 && text.size() - start < 4 && base::is_utf8_continuation(static_cast<unsigned char>(text[start])))
        --start;
    const Utf8Step step = decode_utf8(text.substr(start));
    // The step must end exactly at the end of the text. In "x \xA0" the walk back stops at the
    // blank, whose step covers one of the two remaining bytes, so nothing is trimmed.
    const bool whole = start + step.length == text.size();
    return whole && step.code_point && is_white_space(*step.code_point) ? step.length : 0;
}

}  // namespace

std::string skip_chars(std::string_view text, std::size_t count) {
    std::size_t offset = 0;
    // A count beyond the text stops at its end, where substr yields an empty rest.
    for (std::size_t skipped = 0; skipped < count && offset < text.size(); ++skipped)
        offset += decode_utf8(text.substr(offset)).length;
    return std::string(text.substr(offset));
}

std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        if (!step.code_point || !is_white_space(*step.code_point))
            break;
        text.remove_prefix(step.length);
    }
    while (!text.empty()) {
        const std::size_t length = trailing_white_space_length(text);
        if (length == 0)
            break;
        text.remove_suffix(length);
    }
    return text;
}

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        if (!step.code_point)
            return false;
        text.remove_prefix(step.length);
    }
    return true;
}

std::string to_valid_utf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const Utf8Step step = decode_utf8(text);
        // An ill-formed step becomes one replacement character however many bytes it covers, so
        // the result can outgrow the reserved size.
        result.append(step.code_point ? text.substr(0, step.length) : base::kReplacementCharacter);
        text.remove_prefix(step.length);
    }
    return result;
}

std::optional<int> hex_digit_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

std::string percent_decode(std::string_view text, PlusSign plus) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: in "%41" the last one is at index 2, below the
        // size of 3.
        const auto high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : std::nullopt;
        const auto low = high ? hex_digit_value(text[i + 2]) : std::nullopt;
        if (low) {
            decoded.push_back(static_cast<char>(*high * 16 + *low));
            i += 2;
        } else if (text[i] == '+' && plus == PlusSign::Blank) {
            decoded.push_back(' ');
        } else {
            // Only the percent sign of a broken escape is copied here, and the scan resumes right
            // after it, so "%%41" becomes "%A".
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

std::string percent_encode(std::string_view text, std::string_view also_kept) {
    const auto kept = [also_kept](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               std::string_view("-._~").find(c) != std::string_view::npos ||
               also_kept.find(c) != std::string_view::npos;
    };
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // The cast below keeps a byte such as 0xFF from turning negative where char is signed.
        if (kept(c))
            encoded += c;
        else
            encoded += "%" + base::hex(static_cast<unsigned char>(c), base::HexCase::Upper);
    }
    return encoded;
}

}  // namespace qm_string_utils
