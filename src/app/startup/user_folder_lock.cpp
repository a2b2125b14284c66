#include "app/startup/user_folder_lock.hpp"

#include <cerrno>
#include <filesystem>

#include <qm_common/app_data.hpp>
#include <qm_logger/logger.hpp>

#include "settings/ini_config.hpp"

namespace app::desktop {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::desktop::user_folder_lock";
constexpr std::string_view kFunction = "lock_user_folder";
constexpr std::string_view kLockFileName = "instance.lock";

}  // namespace

base::Result<std::optional<os::InstanceLock>> lock_user_folder() {
    // Without a per-user folder the databases live under the current folder ("db"): the lock goes there too.
    const base::Result<std::string> folder = qm_common::local_app_data_path(ini_config::APP_NAME.get());
    const std::filesystem::path path = std::filesystem::path(folder ? *folder : ".") / kLockFileName;
    auto lock = os::InstanceLock::take(path);
    if (lock)
        return std::optional<os::InstanceLock>(lock.release_value());
    if (lock.error().code() == EWOULDBLOCK)
        return base::Error("already running: another Zelvora uses this user folder ('" + path.string() + "')");
    qm_logger::log(qm_logger::kWarning, kModule, kFunction,
                   [&] { return "Started without a guard against a second program. Error: " + lock.error().text(); });
    return std::optional<os::InstanceLock>();
}

}  // namespace app::desktop
