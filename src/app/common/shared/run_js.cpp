#include "app/common/shared/run_js.hpp"

namespace app::common::shared {

namespace {

// The text as the body of a single-quoted JavaScript string.
std::string quoted_js(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '<':
                out += "\\x3C";
                break;
            default:
                out += c;
        }
    }
    // U+2028 and U+2029 end a line inside a JavaScript string as well.
    for (const std::string_view separator : {"\u2028", "\u2029"})
        for (auto at = out.find(separator); at != std::string::npos; at = out.find(separator, at))
            out.replace(at, separator.size(), separator == "\u2028" ? "\\u2028" : "\\u2029");
    return out;
}

}  // namespace

std::string set_css_variable_script(std::string_view property, std::string_view value) {
    return "document.documentElement.style.setProperty('" + std::string(property) + "', '" + quoted_js(value) + "');";
}

}  // namespace app::common::shared
