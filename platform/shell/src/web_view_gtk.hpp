#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "shell/proxy_settings.hpp"

namespace shell {

// A web view that goes through the given proxies (the system's default when none is set) and keeps its data and
// cache in `data_folder`, or nothing on disk at all without one. The widget is floating, for a container to take.
GtkWidget* create_web_view(const std::optional<std::string>& data_folder, const ProxySettings& proxies);

}  // namespace shell
