#include <qm_logger/logger.hpp>
#include <shell/engine_environment.hpp>
#include <shell/single_instance.hpp>
#include <ui/task.hpp>
#include <vo_redi_zivir/cache.hpp>

#include <sys/stat.h>

#include <csignal>

#include "app/startup/desktop_services.hpp"
#include "app/startup/init_ui.hpp"
#include "app/startup/user_folder_lock.hpp"
#include "settings/sign_in_settings.hpp"

namespace {

// The program's name on the session bus.
constexpr std::string_view kApplicationId = "com.quillmore.ZelvoraDesktopFree";

}  // namespace

int main() {
    // First, while the process has one thread: the settings and the engine's debugging variables leave the
    // environment before anything is started.
    (void)settings::sign_in_settings();
    shell::remove_engine_debug_variables();
    // Whatever the program and the helpers of its web views write is the user's alone.
    ::umask(S_IRWXG | S_IRWXO);
    // A write past a file-size limit then fails (EFBIG) and is reported with the file's name, instead of ending
    // the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    qm_logger::set_logger_config({"QUILLMORE", "zelvora-desktop-free", std::nullopt, 0, qm_logger::kWarning});
    // A second start on this session shows the running program's window instead of a second one.
    if (shell::claim_single_instance(kApplicationId) == shell::InstanceRole::HandedOver)
        return 0;
    // One program per user folder (also across sessions on one home), before any database opens.
    auto lock = app::startup::lock_user_folder();
    if (lock.is_error()) {
        qm_logger::log(qm_logger::kFatal, "zelvora_desktop_free::main", "main", [&] { return lock.error().text(); });
        qm_logger::flush_logger();
        return 1;
    }
    const app::startup::PackageMetadata package = app::startup::package_metadata();
    const app::startup::StartupOutcome outcome = app::startup::initiate(package, app::startup::desktop_services());
    // The window is gone: downloads still under way for its page must not hold up the exit, and no worker may
    // still run while the process ends.
    vo_redi_zivir::stop_downloads();
    ui::wait_for_background_work();
    // The start-up's last lines must reach standard error before the process ends.
    qm_logger::flush_logger();
    return app::startup::exit_status(outcome);
}
