#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <shell/menu.hpp>
#include <shell/monitors.hpp>

// The main window's settings as the start-up prepares them: size from the monitors, menu bar.
namespace app::startup {

inline constexpr std::string_view kWindowTitle = "Zelvora";

struct InnerSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const InnerSize&) const = default;
};

// The candidate and its area when its area is strictly smaller, else the current choice unchanged.
std::pair<std::uint32_t, shell::Monitor> smaller_monitor(std::uint32_t current_area, const shell::Monitor& current,
                                                         const shell::Monitor& candidate);

// 85 % of the smallest monitor (the first enumerated among equals), fractions dropped; 680 by 510 without one.
InnerSize main_window_size(const std::vector<shell::Monitor>& monitors);

// The authors text cut at every ";" (empty pieces count), each piece trimmed.
std::vector<std::string> split_authors(std::string_view authors);

// Window, Edit and Help with their standard items; About shows the given authors.
shell::MenuBar main_menu_bar(std::string_view authors);

}  // namespace app::startup
