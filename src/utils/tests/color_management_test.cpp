#include "utils/color_management.hpp"

#include <gtest/gtest.h>

#include <string>

namespace utils::color_management {
namespace {

struct LuminanceCase {
    std::string color;
    double luminance;
};

TEST(ColorManagement, relative_luminance) {
    // Worked by hand: a channel v reads as c = v/255 laid over white, then ((c + 0.055) / 1.055)^2.4.
    const LuminanceCase cases[] = {
        {"#FFFFFF", 1.0},
        {"#ffffff", 1.0},
        {"#000000", 0.0},
        {"##000000", 0.0},
        {"000000", 0.0},
        {"#FFF", 1.0},
        {"", 1.0},
        {"#0000000", 1.0},
        {"#00000000", 1.0},  // alpha 0: white shows through
        {"#000000ff", 0.0},
        {"#0000FF", 0.0722},
        {"#GG0000", 0.2126},  // an unreadable pair counts as 255
        {"#\xC3\xA9"
         "0000",
         0.2126},  // a two-byte character as the red pair
        {"#0\xC3\xA9"
         "000",
         0.9278},  // a pair that splits a character: red and green read as 255
        // 15/255 = 0.05882 -> (0.11389 / 1.055)^2.4 = 0.0047770, times 0.2126.
        {"+f0000", 0.0010156},
        // alpha 128: c = 1 - 128/255 = 0.49804 -> (0.55304 / 1.055)^2.4 = 0.21223 in all three channels.
        {"#00000080", 0.21223},
        // 248, 249, 250: 0.93868, 0.94731, 0.95599 weighted 0.2126, 0.7152, 0.0722.
        {"#f8f9fa", 0.94610},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_NEAR(relative_luminance(c.color), c.luminance, 1e-5);
    }
}

TEST(ColorManagement, contrast_ratio_is_symmetric_and_at_least_one) {
    EXPECT_DOUBLE_EQ(contrast_ratio(1.0, 0.0), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(0.0, 1.0), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(0.3, 0.3), 1.0);
}

struct BestTextCase {
    std::string background;
    std::string text;
    double ratio_with_black;
    double ratio_with_white;
};

TEST(ColorManagement, best_text_color) {
    // Ratios from the luminances: (L + 0.05) / 0.05 with black, 1.05 / (L + 0.05) with white.
    const BestTextCase cases[] = {
        {"#f8f9fa", "#000000", 19.922, 1.054},  // L = 0.94610
        {"#343a40", "#FFFFFF", 1.825, 11.505},  // L = 0.04126
        {"#007bff", "#000000", 5.277, 3.979},   // L = 0.21386
        {"#000000", "#FFFFFF", 1.0, 21.0},      {"#FFFFFF", "#000000", 21.0, 1.0},
        {"not a colour", "#000000", 21.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        const double luminance = relative_luminance(c.background);
        EXPECT_NEAR(contrast_ratio(luminance, relative_luminance("#000000")), c.ratio_with_black, 0.005);
        EXPECT_NEAR(contrast_ratio(luminance, relative_luminance("#FFFFFF")), c.ratio_with_white, 0.005);
        EXPECT_EQ(best_text_color(c.background), c.text);
    }
}

}  // namespace
}  // namespace utils::color_management
