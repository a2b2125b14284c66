#include "app/parts/settings/theme_scripts.hpp"

#include "app/common/shared/run_js.hpp"

namespace app::parts::settings::look_feel {

std::string color_script(ThemeColor kind, std::string_view color) {
    return app::common::shared::set_css_variable_script(theme_color_info(kind).css_property, color);
}

}  // namespace app::parts::settings::look_feel
