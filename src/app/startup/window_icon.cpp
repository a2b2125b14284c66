/*
 * Turns the bytes of an icon or image file into a window icon; the built-in asset takes the same
 * path as a caller's bytes, and a decoding error goes back to the caller.
 */
#include "app/startup/window_icon.hpp"

#include <assets/assets.hpp>
#include <image/rgba_image.hpp>

namespace app::startup {

base::Result<shell::WindowIcon> window_icon_from(std::span<const std::uint8_t> file) {
    image::RgbaImage decoded = TRY(image::decode_image(file));
    return shell::WindowIcon::from_rgba(std::move(decoded.pixels), decoded.width, decoded.height);
}

base::Result<shell::WindowIcon> load_window_icon() {
    const std::string_view icon = assets::window_icon_ico();
    return window_icon_from({reinterpret_cast<const std::uint8_t*>(icon.data()), icon.size()});
}

}  // namespace app::startup
