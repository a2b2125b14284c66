#pragma once

// The route set of the router's tests, the test kit's and the browser tests' routed host: a home page and an item
// by id.

#include <string>
#include <string_view>
#include <variant>

#include "base/result.hpp"

namespace toy_route {

struct Home {
    bool operator==(const Home&) const = default;
};
struct Item {
    std::string id;
    bool operator==(const Item&) const = default;
};
using Route = std::variant<Home, Item>;

inline base::Result<Route> parse(std::string_view path) {
    if (path == "/")
        return Route(Home{});
    if (path.starts_with("/item/"))
        return Route(Item{std::string(path.substr(6))});
    return base::Error("Route did not match: " + std::string(path));
}

inline std::string format(const Route& route) {
    if (const auto* item = std::get_if<Item>(&route))
        return "/item/" + item->id;
    return "/";
}

}  // namespace toy_route
