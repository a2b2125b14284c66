#pragma once

#include <qm_logger/logger.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace qm_logger {

// One queued line with where it goes.
struct LogEntry {
    std::string line;
    std::uint8_t output_mode = 0;
    std::optional<std::string> log_file;
};

// Writes the line and a newline to the console streams of the output mode, then appends it to the log file.
// Failures drop that copy of the line silently: a logger has nowhere to report its own trouble.
void write_log_line(const ConsoleOutputs& outputs, const LogEntry& entry);

// Writes the whole text to the descriptor in as few calls as it takes; false on failure.
bool write_all(int fd, std::string_view text);

}  // namespace qm_logger
