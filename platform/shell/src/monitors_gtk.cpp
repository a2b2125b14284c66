/*
 * Lists the connected monitors as edges in physical pixels; the list is empty when no display can
 * be opened.
 */
#include "shell/monitors.hpp"

#include <gtk/gtk.h>

#include "display_gtk.hpp"

namespace shell {

std::vector<Monitor> connected_monitors() {
    std::vector<Monitor> monitors;
    if (!ensure_gtk())
        return monitors;
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor == nullptr)
            continue;
        // GDK reports logical pixels; the size table works on physical ones.
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        // The last two values are right and bottom edges, not a size: x 1920 and width 1280 at
        // scale 2 give a left edge of 3840 and a right edge of 6400.
        monitors.push_back({geometry.x * scale, geometry.y * scale, (geometry.x + geometry.width) * scale,
                            (geometry.y + geometry.height) * scale});
    }
    return monitors;
}

}  // namespace shell
