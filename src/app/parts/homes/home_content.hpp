#pragma once

#include <string>

#include "ui/node.hpp"

namespace app::parts::homes {

// The home page: the application's name above a grid of tiles, one per site of the product's list.
ui::Node HomeContent();

// The container of the route "/": the home page under its title.
ui::Node Home();

struct IconElementProps {
    std::string domain;
    bool operator==(const IconElementProps&) const = default;
};

// One tile: a link to the site showing its icon once found.
ui::Node get_icon_element(const IconElementProps& props);

}  // namespace app::parts::homes
