#pragma once

#include <string>
#include <vector>

#include "app/common/shared/route.hpp"
#include "ui/node.hpp"

namespace app::parts::home_nav {

// The submenus of the side menu that hold links to routes.
enum class Submenu { Jobs, Settings };

// A link of a submenu: its text, the route it opens, and the id of its element ("" for none).
struct NavLink {
    Submenu submenu;
    std::string label;
    std::string id;
    app::common::shared::Route route;
    bool operator==(const NavLink&) const = default;
};

struct MainNavProps {
    std::vector<NavLink> links;  // each submenu shows its links in this order
    bool operator==(const MainNavProps&) const = default;
};

// The layout around every route: the side menu with the links it is given, and the content column with the header,
// the route's page and the footer.
ui::Node MainNav(const MainNavProps& props);

}  // namespace app::parts::home_nav
