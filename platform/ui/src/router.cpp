/*
 * Draws nested routes: a router registers its hooks with the runtime, and each outlet asks the
 * registered router to render the current path at the outlet's own depth. The depth travels by
 * context: an outlet provides its own, and the next one inside takes that plus one. The remaining
 * functions pass route lookups, navigation and errors on to the current runtime.
 */
#include "runtime_impl.hpp"
#include "ui/hooks.hpp"

namespace ui::detail {

namespace {

struct OutletDepth {
    int depth;
};

struct RouterProps {
    std::shared_ptr<RouterHooks> hooks;
    bool operator==(const RouterProps&) const = default;
};

struct OutletProps {
    int depth;
    bool operator==(const OutletProps&) const = default;
};

Node outlet_view(const OutletProps& props) {
    ui::provide_context(OutletDepth{props.depth});
    auto& runtime = current_runtime();
    const auto path = std::string(runtime.current_path());
    RouterHooks* router = runtime.router();
    if (!router)
        return {};
    return router->render(path, props.depth);
}

Node router_view(const RouterProps& props) {
    current_runtime().register_router(props.hooks);
    // Starts the count: the outlet made next gets -1 + 1 = 0, one inside it gets 1. The hooks are
    // registered above because outlet_view fetches them from the runtime when it renders.
    ui::provide_context(OutletDepth{-1});
    return outlet();
}

}  // namespace

Node router_node(std::shared_ptr<RouterHooks> hooks) {
    return component(router_view, RouterProps{std::move(hooks)});
}

const void* router_config(const void* route_type) {
    return current_runtime().router_config(route_type);
}
std::optional<std::string> format_route(const void* type, const void* route) {
    RouterHooks* router = current_runtime().router();
    if (!router)
        fatal("a route was formatted before the router was mounted");
    return router->format(type, route);
}
std::string_view current_path() {
    return current_runtime().current_path();
}
void navigate_to(std::string path) {
    current_runtime().navigate(std::move(path));
}
void report_error(std::string message) {
    current_runtime().report_error(std::move(message));
}
void report_parse_error(std::string_view path, std::string message) {
    current_runtime().report_parse_error(path, std::move(message));
}

}  // namespace ui::detail

namespace ui {

Node outlet() {
    const auto parent = try_consume_context<detail::OutletDepth>();
    return component(detail::outlet_view, detail::OutletProps{parent ? parent->depth + 1 : 0});
}

}  // namespace ui
