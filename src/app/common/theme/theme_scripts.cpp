/*
 * Builds the script call that sets one colour's custom property on the page's root element.
 */
#include "app/common/theme/theme_scripts.hpp"

#include "ui/js.hpp"

namespace app::common::theme {

std::string color_script(ThemeColor kind, std::string_view color) {
    return ui::js_call("document.documentElement.style.setProperty", theme_color_info(kind).css_property, color);
}

}  // namespace app::common::theme
