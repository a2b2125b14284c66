/*
 * Sends SIGKILL to the direct children of this process, whichever of its threads started them. The
 * thread folders under /proc/self/task are walked, and each one's list of children is opened and
 * parsed as it is read. Nothing here waits for the killed processes, so reaping them is left to
 * the caller. A list that cannot be opened is passed over silently.
 */
#include "os/child_processes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace os {

namespace {

// Kills the processes listed in `fd`, a /proc children file: decimal ids separated by blanks.
void kill_listed(int fd) {
    char text[4096];
    pid_t pid = 0;
    for (ssize_t got; (got = ::read(fd, text, sizeof text)) > 0;) {
        for (ssize_t i = 0; i < got; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                // The id outlives one read, since a list can be cut inside a number: "12" ending
                // one buffer and "34 " starting the next still give 1234.
                pid = pid * 10 + (text[i] - '0');
            } else if (pid > 0) {
                ::kill(pid, SIGKILL);
                pid = 0;
            }
        }
    }
    // The last id may have no blank after it.
    if (pid > 0)
        ::kill(pid, SIGKILL);
}

// Each thread lists the processes it started in /proc/self/task/TID/children.
void kill_children_of(int tasks, const char* thread) {
    char path[64];
    const std::size_t length = std::strlen(thread);
    constexpr char kChildren[] = "/children";
    // sizeof counts the closing NUL, so the suffix takes 10 bytes and a thread name of up to 54
    // characters fits.
    if (length + sizeof kChildren > sizeof path)
        return;
    std::memcpy(path, thread, length);
    std::memcpy(path + length, kChildren, sizeof kChildren);
    const int fd = ::openat(tasks, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    kill_listed(fd);
    ::close(fd);
}

}  // namespace

void kill_child_processes() noexcept {
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0)
        return;
    alignas(dirent64) char entries[4096];
    for (ssize_t got; (got = ::getdents64(tasks, entries, sizeof entries)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            // Skips "." and "..", which are not threads.
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                kill_children_of(tasks, entry->d_name);
        }
    }
    ::close(tasks);
}

}  // namespace os
