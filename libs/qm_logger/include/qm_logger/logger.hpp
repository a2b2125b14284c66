#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm_logger {

// Compared numerically; a line passes when the configured minimum is less than or equal to its level.
using LogLevel = std::uint8_t;
inline constexpr LogLevel kVerbose = 0, kTrace = 10, kDebug = 20, kInfo = 30, kWarning = 40, kError = 50, kFatal = 60,
                          kNotice = 70;

// output_mode: 0 standard error, 1 standard output, 2 standard error then standard output, 3 no console copy.
struct LoggerConfig {
    std::string company;
    std::string application;
    std::optional<std::string> log_file;
    std::uint8_t output_mode = 0;
    LogLevel min_level = kWarning;
};

// The letter a level prints as: V T D I W E F, and N for anything above 60.
char level_letter(LogLevel level);

// "company application timestamp L module::function|>|message", without a newline.
std::string format_log_message(const LoggerConfig& config, std::string_view message, LogLevel level,
                               std::string_view module, std::string_view function);

// The current UTC time as 2026-01-31T13:45:07.123+0000 (milliseconds truncated).
std::string log_timestamp();
// The same form for a given time; a time before 1970 reads as the epoch rather than failing.
std::string format_log_timestamp(std::chrono::system_clock::time_point time);

// The console file descriptors a Logger writes to; tests give their own.
struct ConsoleOutputs {
    int standard_error = 2;
    int standard_output = 1;
};

// A set-once configuration and a writer thread fed through a queue. The process has one (global_logger());
// tests make their own.
class Logger {
public:
    explicit Logger(ConsoleOutputs outputs = {});
    // Writes what is queued (waiting at most a bounded time), then stops the writer.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // False, and the first configuration kept, when one was set before.
    bool set_config(LoggerConfig config);
    // A copy of the configuration; while none is set, writes a notice line on standard output.
    [[nodiscard]] std::optional<LoggerConfig> config() const;

    // Queues the line for the writer and returns at once. Lines are written in the order they were queued.
    void write(const LoggerConfig& config, std::string line);
    // Waits until every line queued before the call is written, at most `limit`; false when time ran out.
    bool flush(std::chrono::milliseconds limit);
    // Flushes, then writes every later line in the caller's thread: nothing queued after this can be lost.
    void finish();

    // The caller convention: `make_message` runs only when the level passes the configured minimum.
    template <std::invocable F>
    void log(LogLevel level, std::string_view module, std::string_view function, F&& make_message) {
        std::optional<LoggerConfig> current = config();
        if (!current || current->min_level > level)
            return;
        write(*current,
              format_log_message(*current, std::invoke(std::forward<F>(make_message)), level, module, function));
    }

    // The whole line as an error text when configured and the level passes, else ""; nothing is written.
    template <std::invocable F>
    std::string error_line(LogLevel level, std::string_view module, std::string_view function, F&& make_message) {
        std::optional<LoggerConfig> current = config();
        if (!current || current->min_level > level)
            return {};
        return format_log_message(*current, std::invoke(std::forward<F>(make_message)), level, module, function);
    }

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The process's logger. Queued lines are written before the process exits (return from main or exit()).
Logger& global_logger();

bool set_logger_config(LoggerConfig config);
std::optional<LoggerConfig> get_logger();
void log_message(const LoggerConfig& config, std::string_view message, LogLevel level, std::string_view module,
                 std::string_view function);
void flush_logger();

template <std::invocable F>
void log(LogLevel level, std::string_view module, std::string_view function, F&& make_message) {
    global_logger().log(level, module, function, std::forward<F>(make_message));
}

template <std::invocable F>
std::string error_line(LogLevel level, std::string_view module, std::string_view function, F&& make_message) {
    return global_logger().error_line(level, module, function, std::forward<F>(make_message));
}

}  // namespace qm_logger
