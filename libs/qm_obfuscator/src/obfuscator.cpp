/*
 * Turns a text into its reversed remainder, working in whole characters so that multi-byte ones
 * survive the reversal; unusual input causes a warning, not an error.
 */
#include <qm_obfuscator/obfuscator.hpp>

#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include "utf8_chars.hpp"

namespace qm_obfuscator {

namespace {

void warn(const char* message) {
    qm_logger::log(qm_logger::kWarning, "qm_obfuscator::obfuscator", "deobfuscate", [=] { return message; });
}

}  // namespace

std::string deobfuscate(std::string_view text) {
    if (text.empty()) {
        warn("No ini C");
        return {};
    }
    std::string kept(text);
    if (text.front() >= '0' && text.front() <= '9') {
        // The digit itself is dropped too, hence the + 1: "3xyzABCDEF" has 10 bytes, more than 3,
        // loses four characters and becomes "FEDCBA".
        auto hidden = static_cast<std::size_t>(text.front() - '0');
        if (text.size() > hidden)
            kept = qm_string_utils::skip_chars(text, hidden + 1);
        else
            warn("value too short for D");
    } else {
        warn("No ini D");
    }
    std::vector<std::string_view> chars = utf8_chars(kept);
    std::string reversed;
    reversed.reserve(kept.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        reversed.append(*it);
    return reversed;
}

}  // namespace qm_obfuscator
