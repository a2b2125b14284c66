#pragma once

#include <string>
#include <string_view>

#include "ui/task.hpp"

namespace app::common::shared {

// Run a script in the page and wait for it; its result, value or error, is dropped.
ui::Task<> run_js(std::string script);
ui::Task<> run_static_js(std::string_view script);

}  // namespace app::common::shared
