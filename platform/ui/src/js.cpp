/*
 * Checks a function name or dotted path one character at a time and calls fatal() when it does not
 * fit.
 */
#include "ui/js.hpp"

#include <string>

#include "ui/detail/reactive.hpp"

namespace ui::detail {

void check_js_function_name(std::string_view function) {
    bool start = true;  // at the start of a name: no digit, no dot
    for (const char c : function) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        // In "a..b" the second dot finds `start` still true and falls through to the error.
        if (c == '.' && !start) {
            start = true;
        } else if (letter || (digit && !start)) {
            start = false;
        } else {
            fatal("ui::call_js takes a function's name or dotted path, not \"" + std::string(function) + "\"");
        }
    }
    // Still at a start here means an empty name or a trailing dot, as in "a.".
    if (start)
        fatal("ui::call_js takes a function's name or dotted path, not \"" + std::string(function) + "\"");
}

}  // namespace ui::detail
