#pragma once

#include <cstdint>
#include <vector>

#include <base/result.hpp>

namespace shell {

// A window icon as 8-bit RGBA pixels, rows top to bottom. Built only through `from_rgba`, so the pixel data
// always matches the size.
class WindowIcon {
public:
    static base::Result<WindowIcon> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height);

    [[nodiscard]] const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    [[nodiscard]] std::uint32_t width() const { return width_; }
    [[nodiscard]] std::uint32_t height() const { return height_; }

private:
    WindowIcon(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
        : rgba_(std::move(rgba)), width_(width), height_(height) {}

    std::vector<std::uint8_t> rgba_;
    std::uint32_t width_;
    std::uint32_t height_;
};

}  // namespace shell
