#pragma once

#include "ui/node.hpp"

namespace app::parts::home_nav {

// The layout around every route: the side menu, and the content column with the header, the route's page and the
// footer.
ui::Node MainNav();

// The container of the route "/": the home page.
ui::Node Home();

}  // namespace app::parts::home_nav
