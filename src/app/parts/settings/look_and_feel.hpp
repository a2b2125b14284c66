#pragma once

#include <memory>
#include <string>

#include "app/common/theme/theme_color.hpp"
#include "app/common/theme/theme_service.hpp"
#include "app/common/theme/ui_theme_state.hpp"
#include "ui/node.hpp"
#include "ui/task.hpp"

namespace app::parts::settings::look_and_feel {

using app::common::theme::ThemeColor;
using app::common::theme::ThemeService;
using app::common::theme::UIThemeState;

// The theme settings page: six colour pickers, the dark-mode switch and a reset. Every change shows at once and is
// saved to the theme file.
ui::Node LookAndFeel();

// Stores and applies one colour; a background also gets the readable text colour for it. Saves the theme through the
// theme service.
ui::Task<> handle_color_input(std::shared_ptr<ThemeService> file, UIThemeState theme, ThemeColor kind,
                              std::string color);

// Switches the application's and Bootstrap's dark mode, then saves the theme.
ui::Task<> dark_mode_switch(std::shared_ptr<ThemeService> file, UIThemeState theme, bool enabled);

// Back to the six default colours with dark mode off.
ui::Task<> reset_theme(std::shared_ptr<ThemeService> file, UIThemeState theme);

}  // namespace app::parts::settings::look_and_feel
