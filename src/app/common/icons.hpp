#pragma once

#include "ui/node.hpp"

// The navigation bar's menu icons: 16-pixel inline SVG drawings in the text colour of their container.
namespace app::common::icons {

ui::Node home_icon();
ui::Node journal_text_icon();
ui::Node gear_icon();
ui::Node logout_icon();

}  // namespace app::common::icons
