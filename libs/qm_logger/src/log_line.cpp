/*
 * Builds the text of a log line: company, application, UTC time, level letter, source and message.
 * The functions keep no state between calls, so threads can format lines at the same time. The
 * result has no final newline, which the writer adds.
 */
#include <qm_logger/logger.hpp>

#include <cstdio>
#include <ctime>

namespace qm_logger {

char level_letter(LogLevel level) {
    if (level > kFatal)
        return 'N';
    // Levels between the named ones print as the named level below them.
    constexpr char kLetters[] = {'V', 'T', 'D', 'I', 'W', 'E', 'F'};
    // Level 45 gives index 4, 'W'. The check above keeps the index at 6 or less, so 61 to 69 print
    // as 'N' too.
    return kLetters[level / 10];
}

std::string format_log_timestamp(std::chrono::system_clock::time_point time) {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Clamping first also keeps the remainder below from going negative.
    const auto clamped = millis < 0 ? 0 : millis;
    const auto seconds = static_cast<std::time_t>(clamped / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d+0000", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(clamped % 1000));
    return text;
}

std::string log_timestamp() {
    return format_log_timestamp(std::chrono::system_clock::now());
}

std::string format_log_message(const LoggerConfig& config, std::string_view message, LogLevel level,
                               std::string_view module, std::string_view function) {
    std::string line;
    // The fixed parts take 38 characters, 28 of them the timestamp, so 40 covers them without a
    // second allocation.
    line.reserve(config.company.size() + config.application.size() + module.size() + function.size() + message.size() +
                 40);
    line.append(config.company).append(" ").append(config.application).append(" ").append(log_timestamp());
    line.append(" ").append(1, level_letter(level)).append(" ");
    line.append(module).append("::").append(function).append("|>|").append(message);
    return line;
}

}  // namespace qm_logger
