#include "app/common/theme/theme_scripts.hpp"

#include "app/common/shared/run_js.hpp"

namespace app::common::theme {

std::string color_script(ThemeColor kind, std::string_view color) {
    return app::common::shared::set_css_variable_script(theme_color_info(kind).css_property, color);
}

}  // namespace app::common::theme
