#pragma once

#include <optional>
#include <string>

#include "shell/login_window.hpp"
#include "shell/window_icon.hpp"

namespace shell {

// Login windows as GTK windows with a WebKitGTK web view that keeps its data in `data_folder` and goes through
// the proxies of the standard variables. Each window shows `icon` when one is given.
LoginWindowFactory gtk_login_window_factory(std::optional<WindowIcon> icon, std::string data_folder);

}  // namespace shell
