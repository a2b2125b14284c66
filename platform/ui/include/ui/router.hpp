#pragma once

// The router over an application's route type R, with its own parse and format functions:
//
//     ui::router(ui::RouterConfig<Route>{parse_route, route_to_path, render_route})
//
// `render(route, depth)` says what the outlet at `depth` shows: depth 0 is the router's own outlet (a layout
// that places `ui::outlet()` somewhere), depth 1 that layout's outlet, and so on. The history lives in memory.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "ui/detail/reactive.hpp"
#include "ui/node.hpp"

namespace ui {

template <typename R>
struct RouterConfig {
    base::Result<R> (*parse)(std::string_view path) = nullptr;
    std::string (*format)(const R& route) = nullptr;
    Node (*render)(const R& route, int depth) = nullptr;

    bool operator==(const RouterConfig&) const = default;
};

namespace detail {

// The type-erased router the runtime keeps: outlets and navigators reach the application's functions through it.
struct RouterHooks {
    std::function<Node(std::string_view path, int depth)> render;
    const void* route_type = nullptr;
    const void* config = nullptr;
};

Node router_node(std::shared_ptr<RouterHooks> hooks);
const void* router_config(const void* route_type);  // the registered RouterConfig<R>, or null
std::string_view current_path();                    // subscribes the caller to navigation
void navigate_to(std::string path);
void report_error(std::string message);
// Reports a path that did not parse, once per navigation however many outlets parse it.
void report_parse_error(std::string_view path, std::string message);

template <typename R>
const void* route_type_key() {
    static const char key = 0;
    return &key;
}

template <typename R>
const RouterConfig<R>& config_of() {
    const void* config = router_config(route_type_key<R>());
    if (!config)
        fatal("the router of this route type is not mounted");
    return *static_cast<const RouterConfig<R>*>(config);
}

// Parses the current path; a failure goes to the error hook and the route of "/" is shown instead.
template <typename R>
R parse_or_home(const RouterConfig<R>& config, std::string_view path) {
    auto parsed = config.parse(path);
    if (parsed)
        return parsed.release_value();
    report_parse_error(path, parsed.error().text());
    auto home = config.parse("/");
    return home ? home.release_value() : R{};
}

}  // namespace detail

template <typename R>
Node router(RouterConfig<R> config) {
    auto hooks = std::make_shared<detail::RouterHooks>();
    auto kept = std::make_shared<RouterConfig<R>>(config);
    hooks->render = [kept](std::string_view path, int depth) {
        return kept->render(detail::parse_or_home(*kept, path), depth);
    };
    hooks->route_type = detail::route_type_key<R>();
    hooks->config = kept.get();
    return detail::router_node(std::move(hooks));
}

// Where the current route's component of the next depth is shown.
Node outlet();

// The route shown now; reading it in render re-renders the component after each navigation.
template <typename R>
R current_route() {
    const auto& config = detail::config_of<R>();
    return detail::parse_or_home(config, detail::current_path());
}

// Moves to another route; usable from handlers and tasks (also when that unmounts the caller).
template <typename R>
class Navigator {
public:
    void push(const R& route) const { detail::navigate_to(detail::config_of<R>().format(route)); }
};

template <typename R>
Navigator<R> navigator() {
    return {};
}

// An anchor to `route`: its href is the route's path and a click navigates in memory. Chain `.cls(...)` and
// `.attr(...)` for the page's class and extra attributes, and call it with the children.
template <typename R>
Node link(const R& route) {
    const auto& config = detail::config_of<R>();
    return Node::element("a")
        .attr("href", config.format(route))
        .prevent_click_default()
        .on_click([path = config.format(route)](const Event&) { detail::navigate_to(path); });
}

}  // namespace ui
