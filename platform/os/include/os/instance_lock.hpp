#pragma once

#include <base/result.hpp>

#include <filesystem>

namespace os {

// An exclusive advisory lock on a file, held until the value goes (or the process ends, however it ends). Two
// processes, of one session or of two sessions on the same home, never hold it at once.
class InstanceLock {
public:
    // Opens (creating it 0600) and locks the file without waiting; EWOULDBLOCK when another process holds it.
    static base::Result<InstanceLock> take(const std::filesystem::path& path);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace os
