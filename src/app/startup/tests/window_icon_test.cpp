/*
 * Checks the icon built into the program, from its stored bytes to the pixels a window receives.
 * The first test reads the ICO directory and decodes each image, the second loads the icon as the
 * start-up does, and the third feeds in a truncated copy.
 */
#include "app/startup/window_icon.hpp"

#include <assets/assets.hpp>
#include <image/ico.hpp>
#include <image/rgba_image.hpp>

#include <gtest/gtest.h>

namespace app::startup {
namespace {

// The span does not own the bytes, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(WindowIcon, built_in_icon_holds_ten_square_32_bit_png_images_largest_first) {
    auto entries = image::read_ico_directory(bytes_of(assets::window_icon_ico()));
    ASSERT_TRUE(entries.has_value()) << entries.error().text();
    const std::vector<std::uint32_t> sizes = {256, 128, 107, 89, 71, 64, 48, 32, 24, 16};
    ASSERT_EQ(entries->size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const image::IcoEntry& entry = (*entries)[i];
        EXPECT_EQ(entry.width, sizes[i]);
        EXPECT_EQ(entry.height, sizes[i]);
        EXPECT_EQ(entry.bit_count, 32);
        // Each stored image is a PNG of that size with 8-bit RGBA pixels (colour type 6).
        ASSERT_GT(entry.data.size(), 26u);
        // A PNG has "PNG" in bytes 1 to 3; the bit depth and colour type follow the 8-byte
        // signature, the 8-byte chunk header and two 4-byte dimensions, at offsets 24 and 25.
        EXPECT_EQ(entry.data[1], 'P');
        EXPECT_EQ(entry.data[24], 8);
        EXPECT_EQ(entry.data[25], 6);
        auto decoded = image::decode_image(entry.data);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, sizes[i]);
    }
}

TEST(WindowIcon, load_window_icon_gives_the_largest_image_as_rgba) {
    auto icon = load_window_icon();
    ASSERT_TRUE(icon.has_value()) << icon.error().text();
    EXPECT_EQ(icon->width(), 256u);
    EXPECT_EQ(icon->height(), 256u);
    EXPECT_EQ(icon->rgba().size(), 256u * 256u * 4u);
    EXPECT_EQ(icon->rgba()[3], 0) << "the rounded corner is transparent";
    // Row 128, column 128, four bytes a pixel, alpha last: offset 131587.
    EXPECT_EQ(icon->rgba()[(128 * 256 + 128) * 4 + 3], 255) << "the middle is opaque";
}

TEST(WindowIcon, a_damaged_file_gives_an_error_text) {
    std::string damaged(assets::window_icon_ico());
    // The directory of ten entries takes 6 + 10 * 16 = 166 bytes, so it survives the cut while the
    // image data does not.
    damaged.resize(200);
    auto icon = window_icon_from(bytes_of(damaged));
    ASSERT_TRUE(icon.is_error());
    EXPECT_FALSE(icon.error().text().empty());
}

}  // namespace
}  // namespace app::startup
