#pragma once

#include <string>
#include <string_view>

namespace app::common::shared {

// The script that sets a CSS custom property on the document's root element. The value is quoted so that no
// text (a hand-edited theme file) can end the string and run as script.
std::string set_css_variable_script(std::string_view property, std::string_view value);

}  // namespace app::common::shared
