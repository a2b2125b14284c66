/*
 * Checks hex() over bytes chosen for their digits, in both letter cases, with lower case taken
 * from the default argument.
 */
#include <base/hex.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Hex, writes_two_digits_in_the_asked_case) {
    struct Case {
        unsigned char byte;
        std::string lower;
        std::string upper;
    };
    // 0x0A and 0xA0 would expose swapped halves.
    const Case cases[] = {
        {0x00, "00", "00"}, {0x09, "09", "09"}, {0x0A, "0a", "0A"}, {0x1F, "1f", "1F"},
        {0x7F, "7f", "7F"}, {0xA0, "a0", "A0"}, {0xFF, "ff", "FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upper);
        EXPECT_EQ(base::hex(c.byte), c.lower);
        EXPECT_EQ(base::hex(c.byte, base::HexCase::Upper), c.upper);
    }
}

}  // namespace
