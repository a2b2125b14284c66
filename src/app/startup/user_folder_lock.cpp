#include "app/startup/user_folder_lock.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <qm_common/app_data.hpp>
#include <qm_logger/logger.hpp>

#include "settings/ini_config.hpp"

namespace app::startup {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::desktop::user_folder_lock";
constexpr std::string_view kFunction = "lock_user_folder";
constexpr std::string_view kLockFileName = "instance.lock";

// The per-user folder, made if missing, when it is the user's alone. A folder under the current one (no home
// known) or of another user is refused: others could read, swap or delete what the program saves there.
base::Result<std::string> private_user_folder() {
    const std::string location = qm_common::local_app_data_location(settings::APP_NAME.get());
    const auto refused = [&](const std::string& why) {
        return base::Error("No per-user folder: cannot use '" + location + "': " + why);
    };
    if (std::filesystem::path(location).is_relative())
        return refused("it lies under the current folder, as no home folder is known (set HOME)");
    base::Result<std::string> folder = qm_common::local_app_data_path(settings::APP_NAME.get());
    if (folder.is_error())
        return refused(folder.error().text());
    struct stat info {};
    if (::stat(folder->c_str(), &info) != 0)
        return refused(std::string("it cannot be read: ") + std::strerror(errno));
    if (info.st_uid != ::geteuid())
        return refused("it belongs to another user");
    return folder;
}

}  // namespace

base::Result<std::optional<os::InstanceLock>> lock_user_folder() {
    const std::filesystem::path path = std::filesystem::path(TRY(private_user_folder())) / kLockFileName;
    auto lock = os::InstanceLock::take(path);
    if (lock)
        return std::optional<os::InstanceLock>(lock.release_value());
    if (lock.error().code() == EWOULDBLOCK)
        return base::Error("already running: another Zelvora uses this user folder ('" + path.string() + "')");
    qm_logger::log(qm_logger::kWarning, kModule, kFunction,
                   [&] { return "Started without a guard against a second program. Error: " + lock.error().text(); });
    return std::optional<os::InstanceLock>();
}

}  // namespace app::startup
