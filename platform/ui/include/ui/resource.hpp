#pragma once

// Resources: async values owned by a component.
//
//     auto rows = ui::use_resource<std::vector<Row>>([filter] {
//         return load(filter.get());   // reading `filter` here re-runs the resource when it changes
//     });
//     if (rows.pending()) return p()("Loading");
//
// The factory returns a ui::Task<T>; signals read by the factory or by the task between its awaits are tracked.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "ui/detail/reactive.hpp"
#include "ui/hooks.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

namespace ui {

namespace detail {

// Runs on the UI thread; restart() is called at mount and at the flush after a tracked signal changed.
struct ResourceBase : Subscriber {
    explicit ResourceBase(RuntimeImpl& owning_runtime) : Subscriber(owning_runtime), owner(current_scope()) {}
    void invalidate() override;
    virtual void restart() = 0;

    Scope* owner;
    std::uint64_t generation = 0;
    std::weak_ptr<TaskState> running;
};

template <typename T>
struct ResourceState;

template <typename T>
Task<> deliver(std::weak_ptr<ResourceState<T>> state, std::uint64_t generation, Task<T> work);

template <typename T>
struct ResourceState final : ResourceBase {
    struct Snapshot {
        std::optional<T> value;
        bool pending = true;
    };

    ResourceState(RuntimeImpl& owning_runtime, std::function<Task<T>()> make)
        : ResourceBase(owning_runtime), factory(std::move(make)), snapshot(Snapshot{}) {}

    void restart() override {
        cancel_task(running);
        ++generation;
        if (!snapshot.peek().pending)
            snapshot.update([](Snapshot& s) { s.pending = true; });
        auto self = std::static_pointer_cast<ResourceState>(shared_from_this());
        Task<T> work = call_tracked();
        spawn_root(deliver<T>(self, generation, std::move(work)).release(), owner, this, &running);
    }

    Task<T> call_tracked();

    void finish(T value) {
        snapshot.update([&](Snapshot& s) {
            s.value.emplace(std::move(value));
            s.pending = false;
        });
    }

    std::function<Task<T>()> factory;
    Signal<Snapshot> snapshot;
};

template <typename T>
Task<T> ResourceState<T>::call_tracked() {
    TrackingGuard guard(this, owner);
    return factory();
}

template <typename T>
Task<> deliver(std::weak_ptr<ResourceState<T>> state, std::uint64_t generation, Task<T> work) {
    T value = co_await work;
    // A stale run never overwrites a newer result.
    if (auto live = state.lock(); live && live->generation == generation)
        live->finish(std::move(value));
}

}  // namespace detail

template <typename T>
class Resource {
public:
    explicit Resource(std::shared_ptr<detail::ResourceState<T>> state) : state_(std::move(state)) {}

    // Reading these in render subscribes the component to the resource.
    [[nodiscard]] bool pending() const { return state_->snapshot.get().pending; }
    [[nodiscard]] bool ready() const { return !pending(); }
    // The latest finished result (kept while a newer run is pending).
    [[nodiscard]] const std::optional<T>& value() const { return state_->snapshot.get().value; }
    // Drops a run in progress and starts again.
    void restart() const { state_->restart(); }

    bool operator==(const Resource& other) const { return state_ == other.state_; }

private:
    std::shared_ptr<detail::ResourceState<T>> state_;
};

// A resource of the rendering component: started at its first render, restarted when a tracked signal changes,
// ended with the component.
template <typename T, typename F>
Resource<T> use_resource(F&& factory) {
    auto& state = use_hook([&] {
        auto made = std::make_shared<detail::ResourceState<T>>(detail::current_runtime(),
                                                               std::function<Task<T>()>(std::forward<F>(factory)));
        made->restart();
        return made;
    });
    return Resource<T>(state);
}

}  // namespace ui
