#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <base/result.hpp>

namespace image {

// One image of an ICO container as its directory lists it.
struct IcoEntry {
    std::uint32_t width = 0;  // 256 where the directory stores 0
    std::uint32_t height = 0;
    std::uint16_t bit_count = 0;
    std::span<const std::uint8_t> data;  // the stored image (PNG or BMP), inside the container's bytes
};

// True when the bytes start like an ICO container (reserved 0, type 1).
bool looks_like_ico(std::span<const std::uint8_t> bytes);

// The directory of an ICO container, in stored order; an error when it or an image lies outside the bytes.
base::Result<std::vector<IcoEntry>> read_ico_directory(std::span<const std::uint8_t> bytes);

}  // namespace image
