#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace base {

namespace detail {
// A misuse of a Result is a programming error: it ends the program in every build, Release included.
[[noreturn]] inline void result_misuse(const char* what, const std::string& error_text) {
    std::fprintf(stderr, "%s%s\n", what, error_text.c_str());
    std::fflush(stderr);
    std::abort();
}
}  // namespace detail

// The error of a failed operation: a text for people and, where the source has one, a numeric code
// (an SQLite result code, an errno, an HTTP status).
class Error {
public:
    Error() = default;
    explicit Error(std::string text, int code = 0) : text_(std::move(text)), code_(code) {}

    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] int code() const { return code_; }

    // A caller's own words in front of the error, as shown in toasts and logs.
    [[nodiscard]] Error with_prefix(std::string_view prefix) const { return Error(std::string(prefix) + text_, code_); }

    bool operator==(const Error&) const = default;

private:
    std::string text_;
    int code_ = 0;
};

// Either a value or an Error. A failed operation never hands out a half-built value.
template <typename T>
class [[nodiscard]] Result {
public:
    using value_type = T;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit by design
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit by design

    template <typename U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>) Result(U&& value)
        : state_(std::in_place_index<0>, std::forward<U>(value)) {}  // NOLINT: implicit by design

    [[nodiscard]] bool has_value() const { return state_.index() == 0; }
    [[nodiscard]] bool is_error() const { return !has_value(); }
    explicit operator bool() const { return has_value(); }

    [[nodiscard]] T& value() & {
        check_value();
        return *std::get_if<0>(&state_);
    }
    [[nodiscard]] const T& value() const& {
        check_value();
        return *std::get_if<0>(&state_);
    }
    // By value: a reference into a temporary Result would dangle, e.g. in `for (auto& x : f().value())`.
    [[nodiscard]] T value() && {
        check_value();
        return std::move(*std::get_if<0>(&state_));
    }
    [[nodiscard]] T release_value() { return std::move(*this).value(); }

    [[nodiscard]] const Error& error() const& {
        check_error();
        return *std::get_if<1>(&state_);
    }
    [[nodiscard]] Error error() && {
        check_error();
        return std::move(*std::get_if<1>(&state_));
    }
    [[nodiscard]] Error release_error() { return std::move(*this).error(); }

    [[nodiscard]] T value_or(T fallback) const& { return has_value() ? value() : std::move(fallback); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

private:
    void check_value() const {
        if (!has_value()) [[unlikely]]
            detail::result_misuse("value() of a failed Result: ", std::get_if<1>(&state_)->text());
    }
    void check_error() const {
        if (has_value()) [[unlikely]]
            detail::result_misuse("error() of a successful Result", {});
    }

    std::variant<T, Error> state_;
};

// Success without a value.
template <>
class [[nodiscard]] Result<void> {
public:
    using value_type = void;

    Result() = default;
    Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit by design

    [[nodiscard]] bool has_value() const { return !error_.has_value(); }
    [[nodiscard]] bool is_error() const { return error_.has_value(); }
    explicit operator bool() const { return has_value(); }

    void value() const {
        if (!has_value()) [[unlikely]]
            detail::result_misuse("value() of a failed Result: ", error_->text());
    }
    void release_value() const { value(); }

    [[nodiscard]] const Error& error() const& {
        check_error();
        return *error_;
    }
    [[nodiscard]] Error error() && {
        check_error();
        return std::move(*error_);
    }
    [[nodiscard]] Error release_error() { return std::move(*this).error(); }

private:
    void check_error() const {
        if (!is_error()) [[unlikely]]
            detail::result_misuse("error() of a successful Result", {});
    }

    std::optional<Error> error_;
};

}  // namespace base

// Evaluates a Result expression; on error returns that error from the enclosing function, otherwise yields
// the value. A GNU statement expression, as g++ and clang both accept.
#define TRY(expression)                                    \
    ({                                                     \
        auto&& try_result_ = (expression);                 \
        if (try_result_.is_error()) [[unlikely]]           \
            return std::move(try_result_).release_error(); \
        std::move(try_result_).release_value();            \
    })

// TRY for coroutines (a ui::Task<Result<T>>): on error `co_return`s it. The expression must not hold a co_await
// (g++ 12 fails on a co_await inside a statement expression): await into a variable first.
#define CO_TRY(expression)                                    \
    ({                                                        \
        auto&& try_result_ = (expression);                    \
        if (try_result_.is_error()) [[unlikely]]              \
            co_return std::move(try_result_).release_error(); \
        std::move(try_result_).release_value();               \
    })
