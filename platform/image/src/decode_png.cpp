/*
 * Turns PNG bytes, bare or as the first image of an ICO container, into RGBA pixels with libpng's
 * simplified API. decode_image() picks the path by signature, and both paths end in decode_png().
 */
#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "image/ico.hpp"
#include "image/rgba_image.hpp"

namespace image {
namespace {

constexpr std::size_t kSignatureSize = 8;

bool looks_like_png(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= kSignatureSize && png_sig_cmp(bytes.data(), 0, kSignatureSize) == 0;
}

base::Result<RgbaImage> decode_png(std::span<const std::uint8_t> bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return base::Error(std::string("Cannot read the PNG image: ") + png.message);
    // Set between the two libpng calls: it makes libpng convert any colour type to RGBA, and
    // PNG_IMAGE_SIZE depends on it. A 3 by 2 image needs 3 * 2 * 4 = 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage result{png.width, png.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
    if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr)) {
        std::string message = std::string("Cannot decode the PNG image: ") + png.message;
        png_image_free(&png);
        return base::Error(std::move(message));
    }
    return result;
}

}  // namespace

base::Result<RgbaImage> decode_image(std::span<const std::uint8_t> bytes) {
    if (looks_like_png(bytes))
        return decode_png(bytes);
    if (!looks_like_ico(bytes))
        return base::Error("The image format is not recognised");
    const std::vector<IcoEntry> entries = TRY(read_ico_directory(bytes));
    // front() is valid because read_ico_directory() refuses a container without images.
    if (!looks_like_png(entries.front().data))
        return base::Error("The icon's first image is not PNG-compressed");
    return decode_png(entries.front().data);
}

}  // namespace image
