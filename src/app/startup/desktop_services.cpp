#include "app/startup/desktop_services.hpp"

#include <memory>

#include <qm_common/app_data.hpp>
#include <qm_oauth_login/oauth_easy.hpp>
#include <qm_oauth_login/oauth_tokens.hpp>
#include <qm_secure_storage/secure_storage.hpp>
#include <shell/login_window_gtk.hpp>
#include <shell/monitors.hpp>

#include "app/desktop/app_root.hpp"
#include "app/startup/desktop_launch.hpp"
#include "app/startup/window_icon.hpp"
#include "app/startup/window_settings.hpp"
#include "dot/database/init_db.hpp"
#include "settings/ini_config.hpp"
#include "settings/sign_in_settings.hpp"

namespace app::startup {
namespace {

using qm_oauth_login::oauth_tokens::OAuthToken;

// The per-user folder, which the start made before anything else (lock_user_folder).
std::string per_user_folder() {
    return qm_common::local_app_data_location(settings::APP_NAME.get());
}

// The settings texts are read here, on first use; a missing one fails the sign-in with its own text.
base::Result<ClaimReader> sign_in(std::string_view app_name, const std::optional<shell::WindowIcon>& icon) {
    const base::Result<std::string>& settings = settings::oauth_settings();
    if (settings.is_error())
        return settings.error();
    const base::Result<std::string>& keys = settings::token_keys();
    if (keys.is_error())
        return keys.error();
    auto token = std::make_shared<OAuthToken>(TRY(qm_oauth_login::oauth_easy::oauth_auto(
        *settings, app_name, *keys, shell::gtk_login_window_factory(icon, per_user_folder()))));
    return ClaimReader(
        [token](std::string_view claim) { return qm_oauth_login::oauth_tokens::user_claim(*token, claim); });
}

}  // namespace

StartupServices desktop_services() {
    return {
        qm_logger::global_logger(),
        // The database opens on the calling thread and stays open in its cell for the rest of the run.
        []() -> base::Result<void> {
            TRY(dot::database::get_db_adapter());
            return {};
        },
        shell::connected_monitors,
        load_window_icon,
        sign_in,
        {[](std::string_view key) { return qm_secure_storage::read_secret(settings::SECURE_STORAGE.get(), key); },
         [](std::string_view key, std::string_view value) {
             return qm_secure_storage::save_secret(settings::SECURE_STORAGE.get(), key, value);
         }},
        [](shell::DesktopConfig config, common::shared::UIState state) {
            return launch_desktop(desktop::App, std::move(state), config);
        },
    };
}

}  // namespace app::startup
