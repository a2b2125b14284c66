#include <qm_logger/logger.hpp>

#include "app/desktop/desktop_services.hpp"
#include "app/desktop/init_ui.hpp"

int main() {
    qm_logger::set_logger_config({"QUILLMORE", "zelvora-desktop-free", std::nullopt, 0, qm_logger::kWarning});
    const app::desktop::PackageMetadata package = app::desktop::package_metadata();
    const app::desktop::StartupOutcome outcome = app::desktop::initiate(package, app::desktop::desktop_services());
    // The start-up's last lines must reach standard error before the process ends.
    qm_logger::flush_logger();
    return app::desktop::exit_status(outcome);
}
