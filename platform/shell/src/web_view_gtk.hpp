#pragma once

#include <string>

#include <gtk/gtk.h>

#include "shell/proxy_settings.hpp"

namespace shell {

// A web view that keeps its data and cache in `data_folder` and goes through the given proxies (the system's
// default when none is set). The widget is floating, for a container to take.
GtkWidget* create_web_view(const std::string& data_folder, const ProxySettings& proxies);

}  // namespace shell
