#pragma once

#include <vector>

#include "app/common/shared/route.hpp"
#include "app/parts/home_nav/home_nav.hpp"
#include "ui/node.hpp"

namespace app::desktop {

// What the outlet inside the navigation bar shows for a route: the page or the container that the table of
// route_containers.cpp names for it.
ui::Node route_view(const app::common::shared::Route& route);

// The navigation bar's links: those of the routes whose entry in that table has one, in the table's order.
std::vector<app::parts::home_nav::NavLink> nav_links();

}  // namespace app::desktop
