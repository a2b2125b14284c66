#pragma once

#include <qm_logger/logger.hpp>

// Error texts of these libraries are whole log lines, and only when a logger is configured: configure a quiet one.
inline const bool kQuietLoggerConfigured = qm_logger::set_logger_config(
    {.company = "TEST", .application = "test", .log_file = {}, .output_mode = 3, .min_level = qm_logger::kVerbose});
