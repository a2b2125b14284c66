#include "os/instance_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace os {

base::Result<InstanceLock> InstanceLock::take(const std::filesystem::path& path) {
    // Not followed through a link, and never a FIFO waited on. Read-only, so a lock file that is already there
    // locks on a read-only disk too.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return base::Error("cannot open '" + path.string() + "': " + std::strerror(errno), errno);
    // flock, not fcntl locks: those belong to the process and go when any descriptor of the file closes.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return base::Error("cannot lock '" + path.string() + "': " + std::strerror(error), error);
    }
    return InstanceLock(fd);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace os
