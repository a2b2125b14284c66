/*
 * Builds the text form of strings, optionals and lists for log lines, with quoted doing the
 * escaping that optional_text relies on.
 */
#include "utils/diagnostic_form.hpp"

#include <base/hex.hpp>

namespace utils::diagnostic_form {

namespace {

// The digits of a code point without leading zeros, as in "\u{1f}" and "\u{0}".
std::string code_point_digits(unsigned char byte) {
    // A byte below 0x10 has a leading zero to drop: 0x07 goes from "07" to "7", and 0 keeps one
    // "0".
    const std::string digits = base::hex(byte);
    return byte < 0x10 ? digits.substr(1) : digits;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast
                // they would count as control characters instead of passing through unchanged.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    out += "\\u{" + code_point_digits(static_cast<unsigned char>(c)) + "}";
                else
                    out += c;
        }
    }
    return out + "\"";
}

std::string optional_text(const std::optional<std::string>& text) {
    // The quotes keep a stored text None, shown as Some("None"), distinct from an absent one.
    return text ? "Some(" + quoted(*text) + ")" : "None";
}

std::string list(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += items[i];
    }
    return out + "]";
}

}  // namespace utils::diagnostic_form
