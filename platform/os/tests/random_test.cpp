#include <os/random.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(Random, bytes_have_the_asked_length_and_differ) {
    auto first = os::random_bytes(32).value();
    auto second = os::random_bytes(32).value();
    EXPECT_EQ(first.size(), 32U);
    EXPECT_NE(first, second);
    EXPECT_TRUE(os::random_bytes(0).value().empty());
}

TEST(Random, text_uses_only_and_every_symbol_evenly) {
    // 62 symbols do not divide 256, so a modulo draw would favour the first eight.
    const std::string symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::string text = os::random_text(62 * 2000, symbols).value();
    ASSERT_EQ(text.size(), 62U * 2000);
    std::map<char, int> counts;
    for (char c : text)
        ++counts[c];
    ASSERT_EQ(counts.size(), symbols.size());
    int favoured = 0;
    int others = 0;
    for (auto [symbol, count] : counts)
        (symbols.find(symbol) < 8 ? favoured : others) += count;
    // A modulo draw would give the first eight about 2420 each and the rest about 1940; unbiased, all near 2000.
    double favoured_mean = favoured / 8.0;
    double others_mean = others / 54.0;
    EXPECT_NEAR(favoured_mean, 2000, 50);
    EXPECT_NEAR(others_mean, 2000, 20);
    EXPECT_EQ(os::random_text(12, "a").value(), "aaaaaaaaaaaa");
}

}  // namespace
