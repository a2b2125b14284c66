/*
 * Builds the JavaScript call that sets one theme colour's CSS property on the page's root element.
 */
#include "app/parts/settings/theme_scripts.hpp"

#include "ui/js.hpp"

namespace app::parts::settings::look_feel {

std::string color_script(ThemeColor kind, std::string_view color) {
    return ui::js_call("document.documentElement.style.setProperty", theme_color_info(kind).css_property, color);
}

}  // namespace app::parts::settings::look_feel
