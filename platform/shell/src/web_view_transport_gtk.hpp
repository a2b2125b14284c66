#pragma once

#include <webkit2/webkit2.h>

#include "shell/web_view_transport.hpp"

namespace shell {

// Serves the transport's page in `view`, whose web context has loaded nothing yet, and loads it.
void show_page(WebViewTransport& transport, WebKitWebView* view);

}  // namespace shell
