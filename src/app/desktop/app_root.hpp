#pragma once

#include "ui/node.hpp"

namespace app::desktop {

// The root component the launch mounts, with UIState as its root context.
ui::Node App();

// The document head, Bootstrap and the stylesheets inline, the theme state, and the router.
ui::Node common_section();

}  // namespace app::desktop
