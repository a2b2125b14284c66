#include "utils/replace_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace utils {
namespace {

base::Error io_error(std::string_view action, const std::filesystem::path& path, int error_number) {
    return base::Error(std::string(action) + " " + path.string() + ": " + std::strerror(error_number), error_number);
}

base::Result<void> write_and_sync(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return io_error("Cannot create", path, errno);
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0) {
            const int error_number = errno;
            ::close(fd);
            return io_error("Cannot write", path, error_number);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // The data must be on disk before the rename makes it the file.
    if (::fsync(fd) != 0) {
        const int error_number = errno;
        ::close(fd);
        return io_error("Cannot write", path, error_number);
    }
    if (::close(fd) != 0)
        return io_error("Cannot write", path, errno);
    return {};
}

}  // namespace

base::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes) {
    auto temporary = target;
    temporary += ".tmp";
    if (auto written = write_and_sync(temporary, bytes); written.is_error()) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return written;
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return base::Error("Cannot replace " + target.string() + ": " + error.message(), error.value());
    }
    return {};
}

}  // namespace utils
