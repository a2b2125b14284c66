#pragma once

#include <string>

namespace shell::testing {

// Starts, once per test process, a private Xvfb display with the openbox window manager (full screen, maximize
// and minimize need one) and points DISPLAY and the XDG folders that WebKit writes to at it and at a temporary
// folder. Both are stopped and the folder removed when the process exits. Call before any GTK function.
void use_virtual_display();

// The temporary folder the XDG variables point into.
const std::string& virtual_display_home();

}  // namespace shell::testing
