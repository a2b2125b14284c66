/*
 * Gives the standard menu items their labels and shortcuts, and turns labels with `&` mnemonics
 * into GTK's `_` form. Accelerators use the syntax that gtk_accelerator_parse reads; an empty one
 * means no shortcut.
 */
#include "shell/menu.hpp"

namespace shell {

StandardLabel standard_label(StandardItem kind) {
    switch (kind) {
        case StandardItem::ToggleFullScreen:
            return {"Toggle Full Screen", ""};
        case StandardItem::Separator:
            return {"", ""};
        case StandardItem::Maximize:
            return {"Ma&ximize", ""};
        case StandardItem::Minimize:
            return {"&Minimize", "<Control>m"};
        case StandardItem::CloseWindow:
            return {"Close", "<Alt>F4"};
        case StandardItem::Quit:
            return {"&Exit", ""};
        case StandardItem::Undo:
            return {"Undo", "<Control>z"};
        case StandardItem::Redo:
            return {"Redo", "<Control>y"};
        case StandardItem::Cut:
            return {"Cu&t", "<Control>x"};
        case StandardItem::Copy:
            return {"&Copy", "<Control>c"};
        case StandardItem::Paste:
            return {"&Paste", "<Control>v"};
        case StandardItem::SelectAll:
            return {"Select &All", "<Control>a"};
        case StandardItem::About:
            return {"&About", ""};
    }
    // Reached only for a value outside the cases above; a new kind needs its own case.
    return {"", ""};
}

// "Cu&t" becomes "Cu_t", "A&&B" becomes "A&B" and "a_b" becomes "a__b". A single `&` at the very
// end also becomes `_`.
std::string mnemonic_label(std::string_view label) {
    std::string result;
    result.reserve(label.size());
    for (std::size_t i = 0; i < label.size(); ++i) {
        const char c = label[i];
        if (c == '&' && i + 1 < label.size() && label[i + 1] == '&') {
            result += '&';
            // Skips the second `&` of the pair, which would otherwise be read as a mnemonic.
            ++i;
        } else if (c == '&') {
            result += '_';
        } else if (c == '_') {
            result += "__";  // a literal underscore, not a mnemonic
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace shell
