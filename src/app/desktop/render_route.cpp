/*
 * Chooses what a router outlet shows by its depth; the bar's links and the container inside it
 * come from the same route table.
 */
#include "app/desktop/render_route.hpp"

#include "app/desktop/route_containers.hpp"
#include "app/parts/home_nav/home_nav.hpp"

namespace app::desktop {

ui::Node render_route(const app::common::shared::Route& route, int depth) {
    if (depth == 0)
        return ui::component(app::parts::home_nav::MainNav, app::parts::home_nav::MainNavProps{nav_links()});
    if (depth == 1)
        return route_view(route);
    return {};
}

}  // namespace app::desktop
