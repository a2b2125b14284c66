#pragma once

#include <mutex>
#include <optional>

namespace utils {

// A process-wide value built by its first reader. Concurrent first readers wait for that one build; afterwards
// every reader gets the same value without locking.
template <typename T>
class Lazy {
public:
    using Builder = T (*)();

    explicit constexpr Lazy(Builder build) : build_(build) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    [[nodiscard]] const T& get() const {
        std::call_once(once_, [this] { value_.emplace(build_()); });
        return *value_;
    }

private:
    Builder build_;
    mutable std::once_flag once_;
    mutable std::optional<T> value_;
};

}  // namespace utils
