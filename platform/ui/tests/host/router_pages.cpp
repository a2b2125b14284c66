// A routed application for the browser tests: a layout that shows a global title around an outlet whose pages
// write that title on every render.

#include <chrono>
#include <string>
#include <thread>
#include <variant>

#include "test_pages.hpp"
#include "toy_route.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"
#include "ui/task.hpp"

using namespace ui::html;

namespace ui_test {

namespace {

using toy_route::Home;
using toy_route::Item;
using toy_route::Route;

const ui::GlobalSignal<std::string> kTitle{[] { return std::string("Start"); }};
// Counts over the whole process, not per page, and is shown in the layout so that a browser test
// can see it render again.
int layout_renders = 0;

ui::Node layout() {
    ++layout_renders;
    return div().id("layout")(h4().id("title")(kTitle.get()),
                              span().id("layout-renders")(std::to_string(layout_renders)),
                              ui::link(Route(Item{"42"})).cls("nav-link").attr("data-extra", "x").id("to-item")("item"),
                              ui::link(Route(Home{})).id("to-home")("home"), main().id("outlet")(ui::outlet()));
}

// The worker's 200 ms leave time for the page to change before the navigation. The navigator is
// asked for only after the wait, outside any render or click handler.
ui::Task<> leave_later() {
    co_await ui::background([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    });
    ui::navigator<Route>().push(Home{});
}

struct ItemProps {
    std::string id;
    bool operator==(const ItemProps&) const = default;
};

ui::Node item_page(const ItemProps& props) {
    kTitle.set("Item " + props.id);
    // Only the kind of route is tested, not its id, so any Item route gives " (current)".
    const bool current = std::holds_alternative<Item>(ui::current_route<Route>());
    return div().id("item")(
        p()("item " + props.id + (current ? " (current)" : "")),
        button().id("leave-later").on_click([](const ui::Event&) { ui::spawn(leave_later()); })("leave later"));
}

ui::Node home_page() {
    kTitle.set("Home page");
    return p().id("home")("home");
}

// Depth 0 is the layout for every route and depth 1 the page in its outlet; anything deeper is an
// empty node. Item 42 gives layout, then item_page with id "42", and a route that is not an Item
// gets the home page.
ui::Node render(const Route& route, int depth) {
    if (depth == 0)
        return ui::component(layout);
    if (depth > 1)
        return {};
    if (const auto* item = std::get_if<Item>(&route))
        return ui::component(item_page, ItemProps{item->id});
    return ui::component(home_page);
}

}  // namespace

ui::Node router_app() {
    return ui::router(ui::RouterConfig<Route>{toy_route::parse, toy_route::format, render});
}

}  // namespace ui_test
