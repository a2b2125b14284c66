/*
 * Checks the pure functions behind the main window's settings: its size from the monitors, the
 * author list and the menu bar. They work on plain values, so no display is needed. The tables
 * pair each input with its exact result, including the empty inputs.
 */
#include "app/startup/window_settings.hpp"

#include <gtest/gtest.h>

namespace app::startup {
namespace {

// The right edge is left + width, so monitor(1920, 1080, 2560) spans 2560 to 4480, beside a first
// monitor 2560 wide.
shell::Monitor monitor(std::int32_t width, std::int32_t height, std::int32_t left = 0) {
    return {left, 0, left + width, height};
}

TEST(WindowSettings, inner_size_is_85_percent_of_the_smallest_monitor) {
    struct Case {
        std::string name;
        std::vector<shell::Monitor> monitors;
        InnerSize expected;
    };
    // 1366 * 0.85 = 1161.1 gives 1161, and 768 * 0.85 = 652.8 gives 652. Both monitors of the
    // equal-area case have 2304000 pixels. The last one has negative edges, and its size comes
    // from their differences: 0 - (-1920) = 1920 and 980 - (-100) = 1080.
    const Case cases[] = {
        {"one full-HD monitor", {monitor(1920, 1080)}, {1632, 918}},
        {"fractions are dropped", {monitor(1366, 768)}, {1161, 652}},
        {"the smaller second wins", {monitor(2560, 1440), monitor(1920, 1080, 2560)}, {1632, 918}},
        {"equal areas: the first wins", {monitor(1920, 1200), monitor(2400, 960, 1920)}, {1632, 1020}},
        {"no monitor", {}, {680, 510}},
        {"a monitor off the origin", {{-1920, -100, 0, 980}}, {1632, 918}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(main_window_size(c.monitors), c.expected);
    }
}

// The area travels with its monitor, so the result can be passed in again with the next candidate.
// Keeping the current one on a tie is what makes the first of equal monitors win.
TEST(WindowSettings, smaller_monitor_takes_the_candidate_only_when_strictly_smaller) {
    const shell::Monitor big = monitor(1920, 1080);
    const shell::Monitor same_area = monitor(1080, 1920, 1920);
    const shell::Monitor small = monitor(1280, 720, 1920);
    EXPECT_EQ(smaller_monitor(big.pixel_area(), big, small), std::make_pair(small.pixel_area(), small));
    EXPECT_EQ(smaller_monitor(big.pixel_area(), big, same_area), std::make_pair(big.pixel_area(), big));
    EXPECT_EQ(smaller_monitor(small.pixel_area(), small, big), std::make_pair(small.pixel_area(), small));
}

TEST(WindowSettings, authors_are_split_at_semicolons_and_trimmed) {
    struct Case {
        std::string authors;
        std::vector<std::string> expected;
    };
    // Empty pieces are kept, so three semicolons in "a;;b;" give four entries, and empty text
    // gives one empty entry.
    const Case cases[] = {
        {"  Quillmore  ", {"Quillmore"}},
        {"Quillmore; https://quillmore.example", {"Quillmore", "https://quillmore.example"}},
        {"a;;b;", {"a", "", "b", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.authors);
        EXPECT_EQ(split_authors(c.authors), c.expected);
    }
}

TEST(WindowSettings, menu_bar_has_window_edit_and_help_with_the_about_metadata) {
    using enum shell::StandardItem;
    const shell::MenuBar bar = main_menu_bar("A ; B");
    // Stops the test here if a menu is missing, as the loop below indexes three of them.
    ASSERT_EQ(bar.submenus.size(), 3u);
    const std::vector<std::vector<shell::StandardItem>> expected = {
        {ToggleFullScreen, Separator, Maximize, Minimize, CloseWindow, Separator, Quit},
        {Undo, Redo, Separator, Cut, Copy, Paste, Separator, SelectAll},
        {About},
    };
    const char* titles[] = {"Window", "Edit", "Help"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(bar.submenus[i].title, titles[i]);
        std::vector<shell::StandardItem> kinds;
        for (const shell::MenuItem& item : bar.submenus[i].items)
            kinds.push_back(item.kind);
        EXPECT_EQ(kinds, expected[i]);
    }
    // The spaces around the semicolon in "A ; B" are gone, so the authors reach the About item
    // already split and trimmed.
    EXPECT_EQ(bar.submenus[2].items[0].about, (shell::AboutMetadata{"Zelvora", "0.1.0", "0.1", {"A", "B"}}));
}

}  // namespace
}  // namespace app::startup
