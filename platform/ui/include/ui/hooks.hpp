#pragma once

// Hooks keep state in the scope of the component that renders; call them in the same order at every render. Each
// slot remembers the type and the call site of its first render: a hook called out of order ends the program
// with a message naming the component.

#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "ui/detail/reactive.hpp"
#include "ui/signal.hpp"

namespace ui {

// A value made by `init()` at the first render and kept for the component's life.
template <typename F>
auto& use_hook(F&& init, const std::source_location& where = std::source_location::current()) {
    using T = std::invoke_result_t<F&>;
    auto& slot = detail::next_hook_slot(typeid(T), where);
    if (!slot)
        slot = std::make_shared<T>(std::forward<F>(init)());
    return *static_cast<T*>(slot.get());
}

// A signal owned by the component, made with `initial` at the first render.
template <typename T>
Signal<T> use_signal(T initial, const std::source_location& where = std::source_location::current()) {
    return use_hook([&] { return Signal<T>(std::move(initial)); }, where);
}

// Makes `value` visible to every component below this one (and to tasks spawned there).
template <typename T>
void provide_context(T value) {
    detail::provide_context(typeid(T), std::make_shared<T>(std::move(value)));
}

// The nearest provided value of type T (searching up to the root context), or none.
template <typename T>
std::optional<T> try_consume_context() {
    auto found = detail::find_context(typeid(T));
    if (!found)
        return std::nullopt;
    return *static_cast<T*>(found.get());
}

// The nearest provided value of type T; its absence is a programming error, reported and fatal.
template <typename T>
T consume_context() {
    auto found = detail::find_context(typeid(T));
    if (!found)
        detail::fatal(std::string("no context of type ") + typeid(T).name() + " is provided");
    return *static_cast<T*>(found.get());
}

}  // namespace ui
