#pragma once

#include <base/result.hpp>
#include <shell/main_window.hpp>
#include <ui/node.hpp>

#include <string>

#include "app/common/shared/ui_state.hpp"

namespace app::startup {

// Shows the page of `root`, starting at `initial_path`, in the main window, talking through the web view's own
// channels; GTK's main loop is the UI thread's loop. The root contexts are `state` and the window's close request.
// Returns when the window closes.
base::Result<void> launch_desktop(ui::Node (*root)(), common::shared::UIState state, const shell::DesktopConfig& config,
                                  std::string initial_path = "/");

}  // namespace app::startup
