#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <base/result.hpp>

namespace image {

// Decoded pixels: 8-bit RGBA, rows top to bottom.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes a PNG file, or the first image of an ICO container whose images are PNG; the format is recognised
// from the leading bytes. Any other input, or a damaged one, is an error.
base::Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes);

}  // namespace image
