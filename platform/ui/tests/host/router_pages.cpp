// A routed application for the browser tests: a layout that shows a global title around an outlet whose pages
// write that title on every render.

#include <chrono>
#include <string>
#include <thread>
#include <variant>

#include "test_pages.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"
#include "ui/task.hpp"

using namespace ui::html;

namespace ui_test {

namespace {

struct HomeRoute {
    bool operator==(const HomeRoute&) const = default;
};
struct ItemRoute {
    std::string id;
    bool operator==(const ItemRoute&) const = default;
};
using Route = std::variant<HomeRoute, ItemRoute>;

base::Result<Route> parse(std::string_view path) {
    if (path == "/")
        return Route(HomeRoute{});
    if (path.starts_with("/item/"))
        return Route(ItemRoute{std::string(path.substr(6))});
    return base::Error("Route did not match: " + std::string(path));
}

std::string format(const Route& route) {
    if (const auto* item = std::get_if<ItemRoute>(&route))
        return "/item/" + item->id;
    return "/";
}

const ui::GlobalSignal<std::string> kTitle{[] { return std::string("Start"); }};
int layout_renders = 0;

ui::Node layout() {
    ++layout_renders;
    return div().id("layout")(
        h4().id("title")(kTitle.get()), span().id("layout-renders")(std::to_string(layout_renders)),
        ui::link(Route(ItemRoute{"42"})).cls("nav-link").attr("data-extra", "x").id("to-item")("item"),
        ui::link(Route(HomeRoute{})).id("to-home")("home"), main().id("outlet")(ui::outlet()));
}

ui::Task<> leave_later() {
    co_await ui::background([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return true;
    });
    ui::navigator<Route>().push(HomeRoute{});
}

struct ItemProps {
    std::string id;
    bool operator==(const ItemProps&) const = default;
};

ui::Node item_page(const ItemProps& props) {
    kTitle.set("Item " + props.id);
    const bool current = std::holds_alternative<ItemRoute>(ui::current_route<Route>());
    return div().id("item")(
        p()("item " + props.id + (current ? " (current)" : "")),
        button().id("leave-later").on_click([](const ui::Event&) { ui::spawn(leave_later()); })("leave later"));
}

ui::Node home_page() {
    kTitle.set("Home page");
    return p().id("home")("home");
}

ui::Node render(const Route& route, int depth) {
    if (depth == 0)
        return ui::component(layout);
    if (depth > 1)
        return {};
    if (const auto* item = std::get_if<ItemRoute>(&route))
        return ui::component(item_page, ItemProps{item->id});
    return ui::component(home_page);
}

}  // namespace

ui::Node router_app() {
    return ui::router(ui::RouterConfig<Route>{parse, format, render});
}

}  // namespace ui_test
