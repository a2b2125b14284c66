/*
 * Builds the tab pane of a profile section and publishes its page title on the way, marking the
 * pane active when the current route has the caller's index.
 */
#include "app/parts/homes/route_pane.hpp"

#include "app/common/shared/page_title.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::homes {

ui::Node route_pane_at(std::size_t own_route_index, std::string_view title, std::string_view pane_id, ui::Node body) {
    app::common::shared::PAGE_TITLE.set(std::string(title));
    const auto current = ui::current_route<app::common::shared::Route>();
    // Only the kind of route is compared, not what the route carries.
    const bool active = current.index() == own_route_index;
    return ui::html::div()
        .cls(active ? "tab-pane fade show active" : "tab-pane fade")
        .id(std::string(pane_id))
        .attr("role", "tabpanel")(std::move(body));
}

}  // namespace app::parts::homes
