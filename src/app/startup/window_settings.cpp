/*
 * Works out the main window's inner size from the monitors and builds its menu bar, whose About
 * entry carries the authors text cut into pieces. Each function computes its result from its
 * arguments alone, with nothing kept between calls.
 */
#include "app/startup/window_settings.hpp"

#include <cmath>
#include <limits>

#include "qm_string_utils/string_utils.hpp"

namespace app::startup {
namespace {

// Drops the fraction and clamps to the unsigned 32-bit range.
std::uint32_t to_u32(double value) {
    // Negated so that NaN, which compares false with everything, gives 0 as well.
    if (!(value > 0))
        return 0;
    // Tested before the cast, since converting a double beyond the target's range is undefined.
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::pair<std::uint32_t, shell::Monitor> smaller_monitor(std::uint32_t current_area, const shell::Monitor& current,
                                                         const shell::Monitor& candidate) {
    const std::uint32_t candidate_area = candidate.pixel_area();
    if (candidate_area < current_area)
        return {candidate_area, candidate};
    return {current_area, current};
}

InnerSize main_window_size(const std::vector<shell::Monitor>& monitors) {
    if (monitors.empty())
        return {680, 510};
    std::pair<std::uint32_t, shell::Monitor> choice{monitors.front().pixel_area(), monitors.front()};
    for (std::size_t i = 1; i < monitors.size(); ++i)
        choice = smaller_monitor(choice.first, choice.second, monitors[i]);
    // A 1366 by 768 monitor gives 1161.1 and 652.8, so 1161 by 652.
    return {to_u32(choice.second.width() * 0.85), to_u32(choice.second.height() * 0.85)};
}

std::vector<std::string> split_authors(std::string_view authors) {
    std::vector<std::string> pieces;
    while (true) {
        const auto semicolon = authors.find(';');
        // For the last piece the position is npos and substr takes all that is left. "Ann; Bob;"
        // gives "Ann", "Bob" and an empty piece; an empty text gives one empty piece.
        pieces.emplace_back(qm_string_utils::trim(authors.substr(0, semicolon)));
        if (semicolon == std::string_view::npos)
            return pieces;
        authors.remove_prefix(semicolon + 1);
    }
}

shell::MenuBar main_menu_bar(std::string_view authors) {
    using enum shell::StandardItem;
    auto standard = [](std::initializer_list<shell::StandardItem> kinds) {
        std::vector<shell::MenuItem> items;
        for (shell::StandardItem kind : kinds)
            items.push_back(shell::MenuItem::standard(kind));
        return items;
    };
    shell::AboutMetadata about{std::string(kWindowTitle), "0.1.0", "0.1", split_authors(authors)};
    return {{
        {"Window", standard({ToggleFullScreen, Separator, Maximize, Minimize, CloseWindow, Separator, Quit})},
        {"Edit", standard({Undo, Redo, Separator, Cut, Copy, Paste, Separator, SelectAll})},
        {"Help", {shell::MenuItem::about_item(std::move(about))}},
    }};
}

}  // namespace app::startup
