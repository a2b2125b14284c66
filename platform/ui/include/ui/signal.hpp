#pragma once

#include <memory>
#include <utility>

#include "ui/detail/reactive.hpp"

namespace ui {

// A copyable handle to a value. Reading it during render subscribes the component; every write notifies.
// Two handles are equal when they name the same value.
template <typename T>
class Signal {
public:
    explicit Signal(T initial) : state_(std::make_shared<State>(std::move(initial))) {}

    const T& get() const {
        state_->core.track();
        return state_->value;
    }
    const T& operator()() const { return get(); }
    // Reads without subscribing.
    const T& peek() const { return state_->value; }
    void set(T value) const {
        state_->value = std::move(value);
        state_->core.notify();
    }
    // Changes the value in place, then notifies.
    template <typename F>
    void update(F&& change) const {
        std::forward<F>(change)(state_->value);
        state_->core.notify();
    }

    bool operator==(const Signal& other) const { return state_ == other.state_; }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        detail::SignalCore core;
    };
    std::shared_ptr<State> state_;
};

// A signal of the root scope, created with `init()` at its first use in a runtime and kept until that runtime
// ends. Declare it once: `inline const ui::GlobalSignal<std::string> PAGE_TITLE{[] { return std::string("Home"); }};`
template <typename T>
class GlobalSignal {
public:
    using Init = T (*)();
    constexpr explicit GlobalSignal(Init init) : init_(init) {}

    [[nodiscard]] Signal<T> signal() const {
        auto& slot = detail::global_slot(this);
        if (!slot)
            slot = std::make_shared<Signal<T>>(init_());
        return *static_cast<Signal<T>*>(slot.get());
    }
    const T& get() const { return signal_ref().get(); }
    const T& operator()() const { return get(); }
    const T& peek() const { return signal_ref().peek(); }
    void set(T value) const { signal_ref().set(std::move(value)); }
    template <typename F>
    void update(F&& change) const {
        signal_ref().update(std::forward<F>(change));
    }

private:
    const Signal<T>& signal_ref() const {
        auto& slot = detail::global_slot(this);
        if (!slot)
            slot = std::make_shared<Signal<T>>(init_());
        return *static_cast<Signal<T>*>(slot.get());
    }
    Init init_;
};

}  // namespace ui
