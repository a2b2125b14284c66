/*
 * Finds the user's and the program's folders from the environment, the password database and the
 * kernel. An environment variable set to an empty text counts as unset. The data folder falls back
 * to the current folder as a last resort, while the other lookups return none when they find
 * nothing.
 */
#include <os/folders.hpp>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace os {

namespace {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> home_from_password_database() {
    // sysconf gives -1 when it has no fixed limit, so a starting size is chosen here and doubled
    // for as long as the entry does not fit.
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
        return std::nullopt;
    // The entry's strings live in `buffer`, so the path is copied before the buffer goes.
    return std::filesystem::path(found->pw_dir);
}

}  // namespace

std::filesystem::path local_app_data_folder() {
    if (auto value = environment_value("LOCALAPPDATA"))
        return *value;
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (auto value = environment_value("XDG_DATA_HOME"); value && std::filesystem::path(*value).is_absolute())
        return *value;
    // With HOME=/home/u the result is /home/u/.local/share. The password database is asked only
    // when HOME is unset or empty.
    std::optional<std::filesystem::path> home;
    if (auto value = environment_value("HOME"))
        home = *value;
    else
        home = home_from_password_database();
    if (home)
        return *home / ".local" / "share";
    return ".";
}

std::optional<std::filesystem::path> program_file_path() {
    std::error_code error;
    // The kernel's own link to the running program, so the result depends on neither the command
    // line nor PATH.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty())
        return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> current_folder() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    if (error || path.empty())
        return std::nullopt;
    return path;
}

// USERPROFILE wins over HOME, and the password database comes last.
std::optional<std::filesystem::path> user_profile_folder() {
    if (auto value = environment_value("USERPROFILE"))
        return *value;
    if (auto value = environment_value("HOME"))
        return *value;
    return home_from_password_database();
}

}  // namespace os
