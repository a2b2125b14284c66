#pragma once

// The router over an application's route type R, with its own parse and format functions:
//
//     ui::router(ui::RouterConfig<Route>{parse_route, route_to_path, render_route})
//
// `render(route, depth)` says what the outlet at `depth` shows: depth 0 is the router's own outlet (a layout
// that places `ui::outlet()` somewhere), depth 1 that layout's outlet, and so on. The history lives in memory.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>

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
    // The path of `route`, a value of the type `type` names: the route type or one of its alternatives (none: other).
    std::function<std::optional<std::string>(const void* type, const void* route)> format;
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

// The path of `route` when `type` names R or, R being a std::variant, one of its alternatives.
template <typename R>
std::optional<std::string> format_as(const RouterConfig<R>& config, const void* type, const void* route) {
    if (type == route_type_key<R>())
        return config.format(*static_cast<const R*>(route));
    if constexpr (requires { std::variant_size<R>::value; }) {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::optional<std::string> path;
            ((type == route_type_key<std::variant_alternative_t<I, R>>()
                  ? void(path = config.format(
                             R(std::in_place_index<I>, *static_cast<const std::variant_alternative_t<I, R>*>(route))))
                  : void()),
             ...);
            return path;
        }
        (std::make_index_sequence<std::variant_size_v<R>>());
    }
    return std::nullopt;
}

std::optional<std::string> format_route(const void* type, const void* route);

// The path of a route of the mounted router's type, or of one of its alternatives (converted).
template <typename X>
std::string path_of(const X& route) {
    auto path = format_route(route_type_key<X>(), &route);
    if (!path)
        fatal(std::string("the mounted router takes no route of type ") + typeid(X).name());
    return *std::move(path);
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
    hooks->format = [kept](const void* type, const void* route) { return detail::format_as(*kept, type, route); };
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

// Moves to another route; usable from handlers and tasks (also when that unmounts the caller). R is the router's
// route type or one of its alternatives.
template <typename R>
class Navigator {
public:
    void push(const R& route) const { detail::navigate_to(detail::path_of(route)); }
};

template <typename R>
Navigator<R> navigator() {
    return {};
}

// An anchor to `route` (of the router's route type or one of its alternatives): its href is the route's path and a
// click navigates in memory. Chain `.cls(...)` and `.attr(...)` for the page's class and extra attributes, and call
// it with the children.
template <typename R>
Node link(const R& route) {
    auto path = detail::path_of(route);
    return Node::element("a").attr("href", path).prevent_click_default().on_click([path](const Event&) {
        detail::navigate_to(path);
    });
}

}  // namespace ui
