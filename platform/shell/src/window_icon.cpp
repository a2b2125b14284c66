/*
 * Accepts an icon's pixels when both sides are nonzero and the buffer holds exactly four bytes a
 * pixel.
 */
#include "shell/window_icon.hpp"

#include <string>

namespace shell {

base::Result<WindowIcon> WindowIcon::from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                               std::uint32_t height) {
    if (width == 0 || height == 0)
        return base::Error("The icon has no pixels (" + std::to_string(width) + " by " + std::to_string(height) + ")");
    // Widened before multiplying: in 32 bits, 65536 by 65536 would wrap to 0 and an empty buffer
    // would match.
    const std::uint64_t expected = std::uint64_t{width} * height * 4;
    if (rgba.size() != expected)
        return base::Error("The icon's pixel data has " + std::to_string(rgba.size()) + " bytes where " +
                           std::to_string(width) + " by " + std::to_string(height) + " RGBA needs " +
                           std::to_string(expected));
    return WindowIcon(std::move(rgba), width, height);
}

}  // namespace shell
