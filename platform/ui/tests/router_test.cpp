/*
 * Drives a router over a toy set of routes through clicks on a fake page. The render function is
 * asked once per depth: depth 0 gives a layout whatever the route is, and the layout's outlet
 * shows what depth 1 gives, the page itself. Links and navigators change the route, which swaps
 * the page inside the outlet and leaves the layout mounted. The second half repeats this with bare
 * route alternatives in place of the variant.
 */
#include <gtest/gtest.h>

#include <variant>

#include "toy_route.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"
#include "ui/task.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;
using ui::testing::PageHarness;

namespace {

using toy_route::Home;
using toy_route::Item;
using toy_route::Route;

int layout_renders = 0;

// The count must stay at 1 while pages change in the outlet, so nothing here may depend on the
// current route.
ui::Node layout() {
    ++layout_renders;
    return div().id("layout")(ui::link(Route(Item{"7"})).id("to7").cls("nav-link")("seven"), ui::outlet());
}

ui::Task<> go_home_later() {
    // Only the suspension matters, not the result: the push below then comes from a resumed task,
    // not from the click handler.
    co_await ui::background([] { return true; });
    ui::navigator<Route>().push(Home{});
}

struct ItemProps {
    std::string id;
    bool operator==(const ItemProps&) const = default;
};

ui::Node item_page(const ItemProps& props) {
    // Read beside the props, so that "item 7 current" shows that both the props and the current
    // route have reached the page.
    const auto route = ui::current_route<Route>();
    return p().id("item").on_click([](const ui::Event&) { ui::spawn(go_home_later()); })(
        "item " + props.id + (std::holds_alternative<Item>(route) ? " current" : ""));
}

// Depth 2 and beyond yield an empty node, which ends the nesting. At depth 1 every route other
// than Item shows the home page.
ui::Node render(const Route& route, int depth) {
    if (depth == 0)
        return ui::component(layout);
    if (depth > 1)
        return {};
    if (const auto* item = std::get_if<Item>(&route))
        return ui::component(item_page, ItemProps{item->id});
    return p().id("home")("home");
}

ui::Node app() {
    return ui::router(ui::RouterConfig<Route>{toy_route::parse, toy_route::format, render});
}

TEST(Router, layout_outlet_links_and_navigation_from_a_task_that_unmounts_its_page) {
    layout_renders = 0;
    PageHarness harness(app);
    std::vector<std::string> errors;
    // The handler and the path are set before connecting, as the first render already reports the
    // path that did not match; the home page is shown in its place.
    harness.runtime().set_error_handler([&](std::string_view message) { errors.emplace_back(message); });
    harness.runtime().set_initial_path("/nowhere");
    harness.connect();
    EXPECT_EQ(errors, std::vector<std::string>{"Route did not match: /nowhere"});
    EXPECT_NE(harness.body_html().find("<p id=\"home\">home</p>"), std::string::npos);
    EXPECT_NE(harness.body_html().find("<a href=\"/item/7\" id=\"to7\" class=\"nav-link\">seven</a>"),
              std::string::npos);

    harness.fire("to7", "click");
    EXPECT_NE(harness.body_html().find("<p id=\"item\">item 7 current</p>"), std::string::npos);

    harness.fire("item", "click");  // the task navigates home after its await, unmounting its own page
    harness.settle();
    EXPECT_NE(harness.body_html().find("<p id=\"home\">home</p>"), std::string::npos);
    EXPECT_FALSE(harness.has("item"));
    EXPECT_EQ(layout_renders, 1);  // the layout stays mounted across navigations
}

// Links and navigators given an alternative of the route variant rather than the variant itself.
ui::Node alternative_layout() {
    return div()(ui::link(Item{"9"}).id("to9")("nine"), ui::outlet());
}

ui::Node alternative_page(const ItemProps& props) {
    return p().id("item").on_click([](const ui::Event&) { ui::navigator<Home>().push(Home{}); })("item " + props.id);
}

ui::Node render_alternatives(const Route& route, int depth) {
    if (depth == 0)
        return ui::component(alternative_layout);
    // The depth is tested along with the item, so an Item route below depth 1 falls through to the
    // empty node.
    if (const auto* item = std::get_if<Item>(&route); item && depth == 1)
        return ui::component(alternative_page, ItemProps{item->id});
    return depth == 1 ? p().id("home")("home") : ui::Node();
}

ui::Node alternatives_app() {
    return ui::router(ui::RouterConfig<Route>{toy_route::parse, toy_route::format, render_alternatives});
}

TEST(Router, links_and_navigators_take_an_alternative_of_the_route_variant) {
    PageHarness harness(alternatives_app);
    harness.connect();
    EXPECT_NE(harness.body_html().find("<a href=\"/item/9\" id=\"to9\">nine</a>"), std::string::npos);
    // The click goes through the link made from a bare Item, the next one through navigator<Home>;
    // both must reach the same router as the variant would.
    harness.fire("to9", "click");
    EXPECT_NE(harness.body_html().find("<p id=\"item\">item 9</p>"), std::string::npos);
    harness.fire("item", "click");
    EXPECT_NE(harness.body_html().find("<p id=\"home\">home</p>"), std::string::npos);
}

}  // namespace
