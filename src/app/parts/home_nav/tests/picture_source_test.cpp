/*
 * Checks the trimming of the bearer token and the exact form of the cache name.
 */
#include "app/parts/home_nav/picture_source.hpp"

#include <gtest/gtest.h>

namespace {

using app::parts::home_nav::picture_bearer_token;

TEST(PictureSource, a_blank_token_is_not_sent_and_others_are_trimmed) {
    // A tab counts as blank, just like a space.
    EXPECT_EQ(picture_bearer_token(" abc\t"), "abc");
    EXPECT_EQ(picture_bearer_token("  "), std::nullopt);
    EXPECT_EQ(picture_bearer_token(""), std::nullopt);
}

// Pins the name literally, as another form would miss pictures already cached.
TEST(PictureSource, cache_name_is_the_plain_concatenation) {
    EXPECT_EQ(app::parts::home_nav::picture_cache_name("zelvora-desktop-free", "a@b.c"),
              "current_userzelvora-desktop-freea@b.c");
}

}  // namespace
