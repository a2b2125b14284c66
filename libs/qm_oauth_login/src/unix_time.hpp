#pragma once

#include <chrono>
#include <cstdint>

namespace qm_oauth_login {

// Whole seconds since the Unix epoch, UTC.
inline std::uint64_t unix_time_now() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

}  // namespace qm_oauth_login
