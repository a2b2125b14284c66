#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <base/result.hpp>
#include <qm_logger/logger.hpp>
#include <shell/main_window.hpp>
#include <shell/monitors.hpp>

#include "app/common/shared/ui_state.hpp"
#include "iam/app_user.hpp"

namespace app::startup {

// Fixed when the program is built.
struct PackageMetadata {
    std::string name;
    std::string version;
    std::string authors;
    std::string description;
};
PackageMetadata package_metadata();

// The signed-in user's token, seen only through its claims; the token goes when the reader goes.
using ClaimReader = std::function<std::string(std::string_view claim)>;

// Everything the start-up calls out to, so each way it can end is testable without a window.
struct StartupServices {
    qm_logger::Logger& logger;
    std::function<base::Result<void>()> open_profile_database;
    std::function<std::vector<shell::Monitor>()> connected_monitors;
    std::function<base::Result<shell::WindowIcon>()> load_window_icon;
    // Signs in with the settings texts; may show the login window (closing it ends the process with status 0).
    std::function<base::Result<ClaimReader>(std::string_view app_name, const std::optional<shell::WindowIcon>& icon)>
        sign_in;
    iam::app_user::SecretStore secret_store;
    // Shows the main window and runs the event loop until it closes.
    std::function<base::Result<void>(shell::DesktopConfig, common::shared::UIState)> launch;
};

enum class StartupOutcome : std::uint8_t { WindowClosed, DatabaseFailed, SignInFailed, NoSubject, LaunchFailed };

// 0 when the program ran and its window closed; a failed start-up is not a success.
int exit_status(StartupOutcome outcome);

// Opens the profile database, prepares the window and menu, signs the user in, establishes the user id and runs
// the user interface until its window closes.
StartupOutcome initiate(const PackageMetadata& package, const StartupServices& services);

}  // namespace app::startup
