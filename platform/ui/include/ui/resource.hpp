#pragma once

// Resources: async values owned by a component.
//
//     ui::Task<Job> load_job(std::string id, ui::Signal<int> reloads);   // reading `reloads` re-runs it on change
//     auto job = ui::use_resource<Job>(load_job, props.id, reloads);      // so does a new id at a later render
//     if (job.pending()) return p()("Loading");
//
// The factory is a function or a capture-less lambda returning a ui::Task<T>, and the values it works from are
// its arguments: they are compared (==) at each render and a change restarts the resource. Signals read by the
// factory or by the task between its awaits are tracked.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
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
        start();
    }

    // Runs `make` from now on; the run in progress (which may refer to the old one's values) ends first.
    void restart_with(std::function<Task<T>()> make) {
        cancel_task(running);
        factory = std::move(make);
        start();
    }

    void start() {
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

// A resource of the rendering component running `factory(args...)`: started at its first render, restarted when
// an argument differs from the last render's or a tracked signal changes, ended with the component.
template <typename T, typename F, typename... Args>
Resource<T> use_resource(F factory, Args... args) {
    static_assert(std::is_empty_v<F> || std::is_pointer_v<F>,
                  "ui::use_resource takes a function or a capture-less lambda; pass the values it works from as "
                  "arguments after it (they are compared at each render and restart the resource when changed)");
    static_assert(std::is_same_v<std::invoke_result_t<F&, Args&...>, Task<T>>, "the factory returns a ui::Task<T>");
    static_assert((std::equality_comparable<Args> && ...), "the arguments of ui::use_resource need operator==");
    using Values = std::tuple<Args...>;
    struct Slot {
        std::shared_ptr<detail::ResourceState<T>> state;
        Values values;
    };
    const auto make = [factory](Values values) {
        return std::function<Task<T>()>([factory, values]() mutable { return std::apply(factory, values); });
    };
    Values values(std::move(args)...);
    auto& slot = use_hook([&] {
        auto made = std::make_shared<detail::ResourceState<T>>(detail::current_runtime(), make(values));
        made->start();
        return Slot{std::move(made), values};
    });
    if (!(slot.values == values)) {
        slot.values = values;
        slot.state->restart_with(make(std::move(values)));
    }
    return Resource<T>(slot.state);
}

}  // namespace ui
