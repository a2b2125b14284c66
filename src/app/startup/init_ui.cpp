#include "app/startup/init_ui.hpp"

#include "app/startup/window_settings.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace app::startup {
namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::desktop::init_ui";
constexpr std::string_view kFunction = "initiate";

}  // namespace

PackageMetadata package_metadata() {
    return {
        "zelvora-desktop-free",
        "0.1.0",
        "Quillmore; https://quillmore.example",
        "Kestrune is an AI-assisted tool to help you with your Job Search, track your Jobs, and generate resumes.",
    };
}

int exit_status(StartupOutcome outcome) {
    return outcome == StartupOutcome::WindowClosed ? 0 : 1;
}

StartupOutcome initiate(const PackageMetadata& package, const StartupServices& services) {
    qm_logger::Logger& logger = services.logger;

    // 1. The profile database. Its error names the file and the reason, so the user learns what to mend.
    if (base::Result<void> opened = services.open_profile_database(); opened.is_error()) {
        logger.log(qm_logger::kFatal, kModule, kFunction,
                   [&] { return "Cannot open the profile database. Error: " + opened.error().text(); });
        return StartupOutcome::DatabaseFailed;
    }

    // 2.-4. Window settings, menu bar and icon.
    shell::DesktopConfig config;
    config.window.title = std::string(kWindowTitle);
    const std::vector<shell::Monitor> monitors = services.connected_monitors();
    const InnerSize size = main_window_size(monitors);
    config.window.inner_width = size.width;
    config.window.inner_height = size.height;
    config.menu_bar = main_menu_bar(package.authors);
    if (base::Result<shell::WindowIcon> icon = services.load_window_icon(); icon.has_value()) {
        config.window.icon = icon.release_value();
    } else {
        logger.log(qm_logger::kError, kModule, kFunction,
                   [&] { return "Error getting Icon. Error:" + icon.error().text(); });
    }

    // 5. Sign in.
    base::Result<ClaimReader> signed_in = services.sign_in(package.name, config.window.icon);
    if (signed_in.is_error()) {
        // Without a display (no monitor to be had) no login window opens: that cause goes first, not at the end of
        // the sign-in's long line.
        if (monitors.empty())
            logger.log(qm_logger::kFatal, kModule, kFunction,
                       [] { return "Cannot open the login window: no display"; });
        logger.log(qm_logger::kFatal, kModule, kFunction,
                   [&] { return "Could not authenticate user. Access failed. Error: " + signed_in.error().text(); });
        return StartupOutcome::SignInFailed;
    }
    const ClaimReader claim = signed_in.release_value();
    logger.log(qm_logger::kVerbose, kModule, kFunction, [] { return "Succesful Authentication"; });

    // 6. Without a subject there is no user.
    const std::string subject(qm_string_utils::trim(claim("sub")));
    if (subject.empty()) {
        logger.log(qm_logger::kFatal, kModule, kFunction, [] { return "No user ID available. Access failed"; });
        return StartupOutcome::NoSubject;
    }

    // 7.-8. The user id and the claims the pages show.
    common::shared::UIState state{
        package.name,   package.version,  iam::app_user::new_user_id(subject, services.secret_store, logger),
        claim("email"), claim("picture"), claim("name")};

    // 9.-11. The user interface until its window closes. Its web view keeps no data folder: its address carries
    // the page channel's token, so nothing of it goes to disk.
    logger.log(qm_logger::kVerbose, kModule, kFunction, [] { return "Ready to launch"; });
    if (base::Result<void> launched = services.launch(std::move(config), std::move(state)); launched.is_error()) {
        logger.log(qm_logger::kFatal, kModule, kFunction,
                   [&] { return "Cannot show the main window. Error: " + launched.error().text(); });
        return StartupOutcome::LaunchFailed;
    }
    return StartupOutcome::WindowClosed;
}

}  // namespace app::startup
