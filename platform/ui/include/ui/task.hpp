#pragma once

// Tasks: C++20 coroutines that run on the UI thread, interleave only at awaits and end with their scope.
//
//     ui::spawn([](ui::Signal<std::string> status) -> ui::Task<> {
//         auto rows = co_await ui::background([] { return load_rows(); });   // on a worker thread
//         status.set(std::to_string(rows.size()));                         // back on the UI thread
//     }(status));
//
// Pass what the task needs as coroutine parameters (they live in the coroutine frame), never capture.

#include <coroutine>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "base/result.hpp"
#include "ui/detail/reactive.hpp"

namespace ui {

template <typename T = void>
class Task;

namespace detail {

struct PromiseBase {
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
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseBase {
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

// Runs `work` on the worker pool; the awaiting task resumes on the UI thread with its result. When the task's
// scope ends first, the result is dropped and the task never resumes.
template <typename F>
auto background(F work) {
    using R = std::invoke_result_t<F&>;
    static_assert(!std::is_void_v<R>, "background work returns a value (use bool for none)");
    struct Awaiter {
        F work;
        std::optional<R> result;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto resumption = detail::Resumption::capture(handle);
            detail::run_in_pool([this, resumption, job = std::move(work)]() mutable {
                auto value = std::make_shared<R>(job());
                resumption.post([this, value] { result.emplace(std::move(*value)); });
            });
        }
        R await_resume() { return std::move(*result); }
    };
    return Awaiter{std::move(work), std::nullopt};
}

// The result of a script run in the page: its value as JSON text, or the error it raised as text.
using EvalResult = base::Result<std::string>;

// Runs `script` as JavaScript in the page. Evals run in the order they are sent.
inline auto eval(std::string script) {
    struct Awaiter {
        std::string script;
        std::optional<EvalResult> result;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto resumption = detail::Resumption::capture(handle);
            detail::send_eval(std::move(script), [this, resumption](bool ok, std::string text) {
                if (!resumption.alive())
                    return;
                result.emplace(ok ? EvalResult(std::move(text)) : EvalResult(base::Error(std::move(text))));
                resumption.resume();
            });
        }
        EvalResult await_resume() { return std::move(*result); }
    };
    return Awaiter{std::move(script), std::nullopt};
}

}  // namespace ui
