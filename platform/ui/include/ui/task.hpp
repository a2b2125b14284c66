#pragma once

// Tasks: C++20 coroutines that run on the UI thread, interleave only at awaits and end with their scope.
//
//     ui::spawn([](ui::Signal<std::string> status) -> ui::Task<> {
//         auto rows = co_await ui::background(load_rows, filter);          // load_rows(filter) on a worker
//         status.set(std::to_string(rows.size()));                         // back on the UI thread
//     }(status));
//
// Pass what the task needs as coroutine parameters (they live in the coroutine frame), never capture: a capturing
// coroutine lambda is refused at compile time. In a Task<base::Result<T>>, CO_TRY(expression) returns an error.

#include <coroutine>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "base/result.hpp"
#include "ui/detail/reactive.hpp"

namespace ui {

template <typename T = void>
class Task;

namespace detail {

// A coroutine lambda's closure comes first among the values its promise is built from. One with captures is
// refused: the closure is a temporary that dies at the first suspension, and the task then reads freed memory.
// (A capture-less closure holds nothing to read; a capturing one cannot be copy-assigned.)
template <typename First, typename... Rest>
inline constexpr bool is_capturing_closure = std::is_class_v<First> && !std::is_empty_v<First> &&
                                             !std::is_copy_assignable_v<First> && std::is_invocable_v<First&, Rest&...>;

struct PromiseBase {
    PromiseBase() = default;
    template <typename First, typename... Rest>
    explicit PromiseBase(First&, Rest&...) {
        static_assert(!is_capturing_closure<std::remove_cvref_t<First>, Rest...>,
                      "a ui::Task coroutine lambda must not capture: its closure is gone once the task first waits. "
                      "Pass the values as parameters, [](ui::Signal<int> count) -> ui::Task<> { ... }(count), or "
                      "write a named function that takes them");
    }

    std::coroutine_handle<> continuation;

    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<>) noexcept { return next; }
            void await_resume() noexcept {}
            std::coroutine_handle<> next;
        };
        return Final{continuation ? continuation : std::noop_coroutine()};
    }
    void unhandled_exception() noexcept { std::abort(); }
};

template <typename T>
struct Promise : PromiseBase {
    using PromiseBase::PromiseBase;
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseBase {
    using PromiseBase::PromiseBase;
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

// A lazily started coroutine; awaiting it runs it to completion and yields its result.
template <typename T>
class Task {
public:
    using promise_type = detail::Promise<T>;

    explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Task() {
        if (handle_)
            handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    T await_resume() {
        if constexpr (!std::is_void_v<T>)
            return std::move(*handle_.promise().value);
    }

    // Hands the coroutine frame to a new owner (the scope that runs the task).
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, nullptr); }

private:
    std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

// Starts `task` in the scope of the component that renders or handles an event now (or of the task that runs
// now). It runs until its first await at once, and ends, wherever it waits, when that scope ends.
inline void spawn(Task<> task) {
    detail::spawn_root(task.release(), nullptr, nullptr, nullptr);
}

// Starts `task` in the root component's scope, as `spawn` does: it outlives the component that starts it (a write
// the user asked for runs to its end after its page was left) and ends with the runtime. It sees the root's
// contexts only.
void spawn_lasting(Task<> task);

namespace detail {

// Work whose first parameter is a std::stop_token gets the awaiting task's, as std::jthread gives its function one.
template <typename F, typename... Args>
inline constexpr bool takes_stop_token = std::is_invocable_v<F&, std::stop_token, Args&...>;

template <typename F, typename... Args>
using WorkResult =
    typename std::conditional_t<takes_stop_token<F, Args...>, std::invoke_result<F&, std::stop_token, Args&...>,
                                std::invoke_result<F&, Args&...>>::type;

template <typename F, typename... Args>
WorkResult<F, Args...> run_work(F& work, const std::stop_token& stop, std::tuple<Args...>& values) {
    if constexpr (takes_stop_token<F, Args...>)
        return std::apply([&](Args&... args) { return work(stop, args...); }, values);
    else
        return std::apply(work, values);
}

}  // namespace detail

// Runs `work(args...)` on the given worker pool; the awaiting task resumes on the UI thread with its result. When
// the task's scope ends first, the result is dropped and the task never resumes; when it ends before the work
// started, the work does not run at all.
//
// Work that can end early takes a std::stop_token first, `work(stop, args...)`: it is stopped when the task ends
// before the work is done (its resource restarted by newer input, its page left), so stale work stops instead of
// holding a worker. Its result is dropped all the same.
//
// `work` is a function or a lambda without captures, and the values it needs are passed as `args` (copied):
// g++ 12 miscompiles a capturing lambda written inside a co_await expression, so it is refused here.
template <typename F, typename... Args>
auto background_on(Pool pool, F work, Args... args) {
    static_assert(std::is_empty_v<F> || std::is_pointer_v<F>,
                  "ui::background takes a function or a capture-less lambda; pass the values as arguments");
    using R = detail::WorkResult<F, Args...>;
    static_assert(!std::is_void_v<R>, "background work returns a value (use bool for none)");
    // The awaiter keeps its state on the heap, away from how the compiler places awaiters in the frame.
    struct State {
        F work;
        std::tuple<Args...> args;
        std::optional<R> result;
    };
    struct Awaiter {
        std::unique_ptr<State> state;
        Pool pool;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto resumption = detail::Resumption::capture(handle);
            State* target = state.get();
            detail::run_in_pool(
                pool, [target, resumption, work = target->work, values = std::move(target->args)]() mutable {
                    if (resumption.ended())
                        return;  // queued for a task that is gone
                    auto value = std::make_shared<R>(detail::run_work(work, resumption.stop_token(), values));
                    resumption.post([target, value] { target->result.emplace(std::move(*value)); });
                });
        }
        R await_resume() { return std::move(*state->result); }
    };
    return Awaiter{std::make_unique<State>(State{work, std::tuple<Args...>(std::move(args)...), std::nullopt}), pool};
}

// Waits until both pools are idle. The process calls it before it ends, after its pages are gone (their queued
// work is then dropped) and whatever their running work waits for has been stopped, so that no worker still runs
// while the process's static objects are destroyed.
void wait_for_background_work();

// background_on the Work pool.
template <typename F, typename... Args>
auto background(F work, Args... args) {
    return background_on(Pool::Work, work, std::move(args)...);
}

// The result of a script run in the page: its value as JSON text, or the error it raised as text.
using EvalResult = base::Result<std::string>;

// Runs `script` as JavaScript in the page. Evals run in the order they are sent.
inline auto eval(std::string script) {
    struct State {
        std::string script;
        std::optional<EvalResult> result;
    };
    struct Awaiter {
        std::unique_ptr<State> state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto resumption = detail::Resumption::capture(handle);
            State* target = state.get();
            detail::send_eval(std::move(target->script), [target, resumption](bool ok, std::string text) {
                if (!resumption.alive())
                    return;
                target->result.emplace(ok ? EvalResult(std::move(text)) : EvalResult(base::Error(std::move(text))));
                resumption.resume();
            });
        }
        EvalResult await_resume() { return std::move(*state->result); }
    };
    return Awaiter{std::make_unique<State>(State{std::move(script), std::nullopt})};
}

}  // namespace ui
