#pragma once

#include "app/common/shared/route.hpp"
#include "ui/node.hpp"

namespace app::desktop {

// What the outlet inside the navigation bar shows for a route: the page or the container that the table of
// route_containers.cpp names for it.
ui::Node route_view(const app::common::shared::Route& route);

}  // namespace app::desktop
