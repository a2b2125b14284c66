#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gtk_handle.hpp"
#include "shell/window_icon.hpp"

namespace shell {

// The icon as a GdkPixbuf (the main window and the login window both use it).
GObjectPtr<GdkPixbuf> icon_pixbuf(const WindowIcon& icon);

}  // namespace shell
