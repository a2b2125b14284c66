#include "icon_pixbuf.hpp"

namespace shell {

GObjectPtr<GdkPixbuf> icon_pixbuf(const WindowIcon& icon) {
    // g_bytes_new copies the pixels, so the result does not depend on `icon` staying alive.
    GBytes* bytes = g_bytes_new(icon.rgba().data(), icon.rgba().size());
    const int width = static_cast<int>(icon.width());
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, width,
                                                  static_cast<int>(icon.height()), width * 4);
    // The pixbuf holds its own reference to the bytes.
    g_bytes_unref(bytes);
    return GObjectPtr<GdkPixbuf>(pixbuf);
}

}  // namespace shell
