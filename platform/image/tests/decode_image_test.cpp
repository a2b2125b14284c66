/*
 * Builds small PNG and ICO files in memory and checks what decode_image() and read_ico_directory()
 * make of them. small_png() supplies the image and ico_of() wraps any byte strings in a container,
 * so broken containers are made by passing odd images or by cutting the result.
 */
#include "image/rgba_image.hpp"

#include <png.h>

#include <gtest/gtest.h>

#include "image/ico.hpp"

namespace image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 3 by 2 RGBA PNG whose pixel i has the bytes i*4 .. i*4+3.
Bytes small_png() {
    Bytes pixels(3 * 2 * 4);
    // Each byte has its own value, so swapped channels or rows would show in the decoded pixels.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = 3;
    png.height = 2;
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, libpng only reports the size needed; the second call writes the file and
    // sets `size` to the bytes used.
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Low byte first, as ICO stores numbers: 40 becomes 0x28, 0x00.
void put_u16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put_u32(Bytes& out, std::size_t value) {
    put_u16(out, value & 0xffff);
    put_u16(out, value >> 16);
}

// An ICO container of the given images, each listed as `side` pixels square and 32-bit.
Bytes ico_of(const std::vector<Bytes>& images, std::uint8_t side) {
    Bytes out;
    put_u16(out, 0);
    put_u16(out, 1);
    put_u16(out, images.size());
    // The first image follows the header and all directory entries: for two images at 6 + 16 * 2 =
    // 38.
    std::size_t offset = 6 + 16 * images.size();
    for (const Bytes& image : images) {
        out.insert(out.end(), {side, side, 0, 0});
        put_u16(out, 1);
        put_u16(out, 32);
        put_u32(out, image.size());
        put_u32(out, offset);
        offset += image.size();
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

TEST(DecodeImage, png_and_ico_of_png_decode_to_rgba) {
    const Bytes png = small_png();
    // The second image in the container is not a PNG, which must not matter as only the first is
    // decoded.
    for (const Bytes& input : {png, ico_of({png, Bytes{1, 2, 3}}, 3)}) {
        auto decoded = decode_image(input);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().text();
        EXPECT_EQ(decoded->width, 3u);
        EXPECT_EQ(decoded->height, 2u);
        ASSERT_EQ(decoded->pixels.size(), 24u);
        EXPECT_EQ(decoded->pixels[5], 5);
        EXPECT_EQ(decoded->pixels[23], 23);
    }
}

TEST(DecodeImage, damaged_or_unknown_input_is_an_error) {
    const Bytes png = small_png();
    Bytes cut_png(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    Bytes ico_outside = ico_of({png}, 3);
    // The directory still lists the full size, so the image ends one byte beyond the container.
    ico_outside.pop_back();  // the image now ends past the file
    struct Case {
        std::string name;
        Bytes input;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not an image", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png cut short", cut_png},
        {"ico of a bitmap", ico_of({Bytes(40, 0)}, 3)},
        {"ico image outside the file", ico_outside},
        {"ico without images", ico_of({}, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = decode_image(c.input);
        ASSERT_TRUE(decoded.is_error());
        EXPECT_FALSE(decoded.error().text().empty());
    }
}

TEST(IcoDirectory, lists_entries_in_stored_order_with_zero_meaning_256) {
    const Bytes png = small_png();
    // The container is a temporary that is gone after this statement, so the checks below may use
    // the size of `data` but not its bytes.
    auto entries = read_ico_directory(ico_of({png, png}, 0));
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].width, 256u);
    EXPECT_EQ((*entries)[1].bit_count, 32);
    EXPECT_EQ((*entries)[1].data.size(), png.size());
}

}  // namespace
}  // namespace image
