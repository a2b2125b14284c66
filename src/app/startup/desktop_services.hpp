#pragma once

#include "app/startup/init_ui.hpp"

namespace app::startup {

// The start-up's services as the program uses them: the profile database, the monitors, the built-in icon, the
// sign-in with the settings texts, the secure store, the per-user folder and the desktop launch of `App`.
StartupServices desktop_services();

}  // namespace app::startup
