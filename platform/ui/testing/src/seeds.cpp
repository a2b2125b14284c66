/*
 * Picks the seeds for a randomised test, letting the environment replace or extend the test's own
 * range, and words the trace that tells how to repeat one seed.
 */
#include "ui/testing/seeds.hpp"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace ui::testing {

std::vector<std::uint32_t> test_seeds(std::uint32_t first, std::uint32_t count) {
    if (const char* chosen = std::getenv("UI_TEST_SEED"); chosen != nullptr && *chosen != '\0') {
        const std::string_view text(chosen);
        std::uint32_t seed = 0;
        // The whole text must be a number that fits: "12" gives just seed 12, while "12x" is
        // ignored and the range below is used.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (error == std::errc() && end == text.data() + text.size())
            return {seed};
    }
    // A longer run than the test's own, outside the usual runs: every seed from `first` to UI_TEST_LAST_SEED.
    if (const char* last = std::getenv("UI_TEST_LAST_SEED"); last != nullptr && *last != '\0') {
        const std::string_view text(last);
        std::uint32_t seed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
        // With first 1 and a last seed of 1000, count becomes 1000. A last seed below first leaves
        // the caller's count in place.
        if (error == std::errc() && end == text.data() + text.size() && seed >= first)
            count = seed - first + 1;
    }
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t i = 0; i < count; ++i)
        seeds.push_back(first + i);
    return seeds;
}

std::string seed_trace(std::uint32_t seed) {
    const auto text = std::to_string(seed);
    return "seed " + text + " (run it alone: UI_TEST_SEED=" + text + ")";
}

}  // namespace ui::testing
