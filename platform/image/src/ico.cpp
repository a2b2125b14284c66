/*
 * Reads the little-endian directory of an ICO container and checks its bounds before any entry is
 * handed out. The images themselves are neither copied nor decoded.
 */
#include "image/ico.hpp"

#include <string>

namespace image {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

// Does no bounds check: the caller makes sure that at + 1 lies inside the bytes.
std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{read_u16(bytes, at)} | (std::uint32_t{read_u16(bytes, at + 2)} << 16);
}

}  // namespace

bool looks_like_ico(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kHeaderSize && read_u16(bytes, 0) == 0 && read_u16(bytes, 2) == 1;
}

base::Result<std::vector<IcoEntry>> read_ico_directory(std::span<const std::uint8_t> bytes) {
    if (!looks_like_ico(bytes))
        return base::Error("Not an ICO container");
    const std::size_t count = read_u16(bytes, 4);
    if (count == 0)
        return base::Error("The ICO container holds no image");
    // Two images need 6 + 2 * 16 = 38 bytes. This check covers all the reads in the loop below.
    if (bytes.size() < kHeaderSize + count * kEntrySize)
        return base::Error("The ICO directory is cut short");
    std::vector<IcoEntry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = kHeaderSize + i * kEntrySize;
        const std::uint32_t size = read_u32(bytes, at + 8);
        const std::uint32_t offset = read_u32(bytes, at + 12);
        // Added in 64 bits: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and
        // pass.
        if (std::uint64_t{offset} + size > bytes.size())
            return base::Error("ICO image " + std::to_string(i + 1) + " lies outside the file");
        // `data` is a view, so the container's bytes must outlive the entries.
        entries.push_back({bytes[at] == 0 ? 256u : bytes[at], bytes[at + 1] == 0 ? 256u : bytes[at + 1],
                           read_u16(bytes, at + 6), bytes.subspan(offset, size)});
    }
    return entries;
}

}  // namespace image
