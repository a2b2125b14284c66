#pragma once

#include <base/result.hpp>
#include <shell/main_window.hpp>
#include <ui/node.hpp>

#include "app/common/shared/ui_state.hpp"

namespace app::desktop {

// Serves the page of `root` on the loopback page channel and shows it in the main window; GTK's main loop is the
// UI thread's loop. The root contexts are `state` and the window's close request. Returns when the window closes.
base::Result<void> launch_desktop(ui::Node (*root)(), common::shared::UIState state,
                                  const shell::DesktopConfig& config);

}  // namespace app::desktop
