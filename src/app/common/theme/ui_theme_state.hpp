#pragma once

#include <map>
#include <string>

#include "app/common/theme/theme_color.hpp"
#include "ui/signal.hpp"

namespace app::common::theme {

// The theme while the program runs; the root layout provides one instance to every component below it.
struct UIThemeState {
    ui::Signal<std::map<std::string, bool>> submenu_shown{{}};  // by submenu id
    ui::Signal<bool> dark_mode{false};
    ui::Signal<ThemeColors> colors{{}};

    bool operator==(const UIThemeState&) const = default;
};

}  // namespace app::common::theme
