#pragma once

#include <functional>

#include <gtk/gtk.h>

#include "shell/menu.hpp"

namespace shell {

using MenuItemHandler = std::function<void(const MenuItem&)>;

// The GtkMenuBar of `menu_bar`, its accelerators added to `accelerators`; choosing an item calls `on_activate`.
GtkWidget* build_menu_bar(const MenuBar& menu_bar, GtkAccelGroup* accelerators, const MenuItemHandler& on_activate);

}  // namespace shell
