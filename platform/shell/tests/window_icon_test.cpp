/*
 * Checks that an icon is made only from pixel data that fits its size, and that a refusal carries
 * a message.
 */
#include "shell/window_icon.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(WindowIcon, pixel_data_must_match_the_size) {
    struct Case {
        std::size_t bytes;
        std::uint32_t width;
        std::uint32_t height;
        bool valid;
    };
    // At four bytes a pixel, 2x2 needs 16, so 15 and 17 fail. 0x0 with 0 bytes fits that sum but
    // is still refused.
    const Case cases[] = {{16, 2, 2, true}, {15, 2, 2, false}, {17, 2, 2, false}, {0, 0, 0, false}, {4, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.bytes));
        auto icon = WindowIcon::from_rgba(std::vector<std::uint8_t>(c.bytes), c.width, c.height);
        EXPECT_EQ(icon.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_FALSE(icon.error().text().empty());
        }
    }
}

}  // namespace
}  // namespace shell
