#pragma once

#include <cstdint>
#include <vector>

namespace shell {

// A monitor's rectangle in physical pixels (the display's logical geometry times its scale factor).
struct Monitor {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    [[nodiscard]] std::uint32_t width() const { return static_cast<std::uint32_t>(right - left); }
    [[nodiscard]] std::uint32_t height() const { return static_cast<std::uint32_t>(bottom - top); }
    [[nodiscard]] std::uint32_t pixel_area() const { return width() * height(); }

    bool operator==(const Monitor&) const = default;
};

// The connected monitors in the order the display enumerates them; empty when no display can be opened.
// Must run on the main thread.
std::vector<Monitor> connected_monitors();

}  // namespace shell
