#pragma once

// Typed calls into the page, in place of scripts built from strings:
//
//     co_await ui::call_js("document.documentElement.style.setProperty", "--bg-color", color);
//     auto width = co_await ui::eval_as<int>("window.innerWidth");    // base::Result<int>
//
// Arguments travel as JSON literals, so no text can end a string and run as script.

#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/result.hpp"
#include "ui/task.hpp"

namespace ui {

namespace detail {
// `function` is a global function or a dotted path to one ("app.setTheme"); anything else is a programming error.
void check_js_function_name(std::string_view function);
}  // namespace detail

// The script that calls `function` with `args` JSON-encoded (each must convert to nlohmann::json).
template <typename... Args>
std::string js_call(std::string_view function, const Args&... args) {
    detail::check_js_function_name(function);
    // "[a,b]"; a text that is not UTF-8 (a stored one) has its ill-formed parts replaced by U+FFFD.
    const auto list =
        nlohmann::json::array({nlohmann::json(args)...}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return std::string(function) + "(" + list.substr(1, list.size() - 2) + ")";
}

// Runs `script` in the page and reads its value as a T (through nlohmann::json): the script's error, or a value
// that is not a T, is the error.
template <typename T>
auto eval_as(std::string script) {
    struct Awaiter {
        decltype(eval(std::string())) inner;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { inner.await_suspend(handle); }
        base::Result<T> await_resume() {
            auto text = TRY(inner.await_resume());
            auto json = nlohmann::json::parse(text, nullptr, false);
            if (json.is_discarded())
                return base::Error("the page answered with no JSON value: " + text);
            try {
                return json.get<T>();
            } catch (const nlohmann::json::exception& error) {
                return base::Error("the page's answer " + text + " does not fit: " + error.what());
            }
        }
    };
    return Awaiter{eval(std::move(script))};
}

// Calls a function of the page with JSON-encoded arguments; the result is its value as JSON text, or its error.
template <typename... Args>
auto call_js(std::string_view function, const Args&... args) {
    return eval(js_call(function, args...));
}

}  // namespace ui
