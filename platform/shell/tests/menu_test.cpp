/*
 * Checks, from tables of cases, how a menu label is rewritten for GTK and which label and
 * accelerator each listed standard item has. Both tests use EXPECT checks under a trace naming the
 * label, so one failing row does not hide the rows after it.
 */
#include "shell/menu.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Menu, mnemonic_label_turns_ampersands_into_gtk_mnemonics) {
    struct Case {
        std::string_view label;
        std::string_view expected;
    };
    // A single & becomes _, even at the very end, while && stands for one literal &. An underscore
    // already in the text is doubled, or GTK would take it as a mnemonic mark: snake_case gives
    // snake__case.
    const Case cases[] = {
        {"Ma&ximize", "Ma_ximize"},
        {"&Exit", "_Exit"},
        {"Toggle Full Screen", "Toggle Full Screen"},
        {"Save && Quit", "Save & Quit"},
        {"snake_case", "snake__case"},
        {"End&", "End_"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(mnemonic_label(c.label), c.expected);
    }
}

TEST(Menu, standard_items_have_their_labels_and_accelerators) {
    struct Case {
        StandardItem kind;
        std::string_view label;
        std::string_view accelerator;
    };
    // Labels keep their ampersands here, so Maximize is Ma&ximize and not Ma_ximize. An item
    // without an accelerator has an empty string.
    const Case cases[] = {
        {StandardItem::ToggleFullScreen, "Toggle Full Screen", ""},
        {StandardItem::Maximize, "Ma&ximize", ""},
        {StandardItem::Minimize, "&Minimize", "<Control>m"},
        {StandardItem::CloseWindow, "Close", "<Alt>F4"},
        {StandardItem::Quit, "&Exit", ""},
        {StandardItem::Undo, "Undo", "<Control>z"},
        {StandardItem::Redo, "Redo", "<Control>y"},
        {StandardItem::Cut, "Cu&t", "<Control>x"},
        {StandardItem::Copy, "&Copy", "<Control>c"},
        {StandardItem::Paste, "&Paste", "<Control>v"},
        {StandardItem::SelectAll, "Select &All", "<Control>a"},
        {StandardItem::About, "&About", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StandardLabel label = standard_label(c.kind);
        EXPECT_EQ(label.label, c.label);
        EXPECT_EQ(label.accelerator, c.accelerator);
    }
}

}  // namespace
}  // namespace shell
