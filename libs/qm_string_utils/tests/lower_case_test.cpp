/*
 * Checks lower-casing and case-blind search against fixed byte strings, among them a letter that
 * grows, a letter whose form depends on its place in the word, and input that is not UTF-8.
 */
#include <qm_string_utils/lower_case.hpp>

#include <gtest/gtest.h>

namespace {

using qm_string_utils::contains_ignoring_case;
using qm_string_utils::to_lowercase;

TEST(LowerCase, full_unicode_mapping) {
    struct Case {
        std::string_view text;
        std::string_view lower;
    };
    const Case cases[] = {
        {"ACME Corp", "acme corp"},
        {"\xC3\x89MILE", "\xC3\xA9mile"},                          // É
        {"\xC4\xB0", "i\xCC\x87"},                                 // İ lengthens to i and a combining dot
        {"\xCE\xA3\xCE\x9F\xCE\xA3", "\xCF\x83\xCE\xBF\xCF\x82"},  // the final sigma
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // an ill-formed byte
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(to_lowercase(c.text), c.lower);
    }
}

TEST(LowerCase, contains_ignoring_case) {
    EXPECT_TRUE(contains_ignoring_case("\xC3\x89mile Zola", "\xC3\xA9MILE"));
    // The empty part is found at position 0 of any text.
    EXPECT_TRUE(contains_ignoring_case("anything", ""));
    EXPECT_TRUE(contains_ignoring_case("Ann ", "n "));
    // The blank in the part counts, because neither side is trimmed before the search.
    EXPECT_FALSE(contains_ignoring_case("Ann", "n "));
}

}  // namespace
