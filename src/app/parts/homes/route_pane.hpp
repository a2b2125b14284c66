#pragma once

#include <string_view>

#include "app/common/shared/route.hpp"
#include "ui/node.hpp"

namespace app::parts::homes {

// What every route container does at each render: write the page title, then show the body in a tab pane that
// is active while the current route is of the container's own kind.
template <typename OwnRoute>
ui::Node route_pane(std::string_view title, std::string_view pane_id, ui::Node body);

ui::Node route_pane_at(std::size_t own_route_index, std::string_view title, std::string_view pane_id, ui::Node body);

template <typename OwnRoute>
ui::Node route_pane(std::string_view title, std::string_view pane_id, ui::Node body) {
    using app::common::shared::Route;
    const auto index = Route(OwnRoute{}).index();
    return route_pane_at(index, title, pane_id, std::move(body));
}

// The notice of a profile section that has no page yet.
inline constexpr std::string_view kComingSoon = "TBA. Comming Soon.";

}  // namespace app::parts::homes
