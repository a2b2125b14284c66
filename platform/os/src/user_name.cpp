/*
 * Looks up the login name of the effective user, growing the lookup buffer as needed.
 */
#include <os/user_name.hpp>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace os {

std::optional<std::string> user_name() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer is too small. Doubling ends once it has reached 1 MiB, and an entry
    // that still does not fit gives none.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1U << 20))
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_name == nullptr || *found->pw_name == '\0')
        return std::nullopt;
    return std::string(found->pw_name);
}

}  // namespace os
