#pragma once

#include <string>
#include <string_view>

#include "ui/task.hpp"

namespace app::common::shared {

// Run a script in the page and wait for it; its result, value or error, is dropped.
ui::Task<> run_js(std::string script);
ui::Task<> run_static_js(std::string_view script);

// The script that sets a CSS custom property on the document's root element. The value is quoted so that no
// text (a hand-edited theme file) can end the string and run as script.
std::string set_css_variable_script(std::string_view property, std::string_view value);

}  // namespace app::common::shared
