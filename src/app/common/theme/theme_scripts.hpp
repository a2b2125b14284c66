#pragma once

#include <string>
#include <string_view>

#include "app/common/theme/theme_color.hpp"

// The scripts that bring the theme into the running page.
namespace app::common::theme {

// The call that sets the colour's CSS custom property; the colour travels JSON-encoded, so no text (a hand-edited
// theme file) can end a string and run as script.
std::string color_script(ThemeColor kind, std::string_view color);

// The application stylesheet's dark palette hangs on the body class; Bootstrap's widgets on the root attribute.
inline constexpr std::string_view kAddDarkClass = "document.body.classList.add('dark-mode')";
inline constexpr std::string_view kRemoveDarkClass = "document.body.classList.remove('dark-mode')";
inline constexpr std::string_view kSetBootstrapDark = "document.documentElement.setAttribute('data-bs-theme', 'dark');";
inline constexpr std::string_view kRemoveBootstrapDark = "document.documentElement.removeAttribute('data-bs-theme');";

}  // namespace app::common::theme
