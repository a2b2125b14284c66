#pragma once

#include <gtk/gtk.h>

#include "shell/menu.hpp"

namespace shell {

// A non-modal About box over `parent`; it hides (and can be shown again) when the user closes it.
GtkWidget* create_about_box(GtkWindow* parent, const AboutMetadata& metadata);

}  // namespace shell
