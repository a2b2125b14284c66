#pragma once

#include <qm_logger/logger.hpp>

namespace qm_oauth_login::testing {

// Error texts of this library are log lines, empty without a logger: the tests configure one that passes every
// level and writes nothing to the console.
inline void configure_quiet_logger() {
    qm_logger::set_logger_config({"QUILLMORE", "zelvora-desktop-free", std::nullopt, 3, qm_logger::kVerbose});
}

}  // namespace qm_oauth_login::testing
