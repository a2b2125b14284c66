#pragma once

#include "app/common/shared/route.hpp"
#include "ui/node.hpp"

namespace app::desktop {

// What the router's outlets show: the navigation bar at depth 0, the route's container inside it at depth 1.
ui::Node render_route(const app::common::shared::Route& route, int depth);

}  // namespace app::desktop
