#include "log_writer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace qm_logger {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void write_log_line(const ConsoleOutputs& outputs, const LogEntry& entry) {
    // One write per copy, so a line is never split by another writer of the same stream.
    const std::string text = entry.line + '\n';
    switch (entry.output_mode) {
        case 0:
            write_all(outputs.standard_error, text);
            break;
        case 1:
            write_all(outputs.standard_output, text);
            break;
        case 2:
            write_all(outputs.standard_error, text);
            write_all(outputs.standard_output, text);
            break;
        default:
            break;
    }
    if (!entry.log_file)
        return;
    // Opened per line and never truncated, so other programs may rotate or remove the file between lines.
    const int fd = ::open(entry.log_file->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    write_all(fd, text);
    ::close(fd);
}

}  // namespace qm_logger
