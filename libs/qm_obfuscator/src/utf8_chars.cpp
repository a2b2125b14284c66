#include "utf8_chars.hpp"

#include <qm_string_utils/string_utils.hpp>

#include <algorithm>

namespace qm_obfuscator {

std::vector<std::string_view> utf8_chars(std::string_view text) {
    std::vector<std::string_view> chars;
    while (!text.empty()) {
        // A character takes at most four bytes, so a window of four finds where the next one starts.
        std::string_view window = text.substr(0, std::min<std::size_t>(4, text.size()));
        std::size_t length = window.size() - qm_string_utils::skip_chars(window, 1).size();
        chars.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return chars;
}

}  // namespace qm_obfuscator
