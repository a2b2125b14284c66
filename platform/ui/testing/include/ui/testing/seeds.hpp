#pragma once

// Seeds of randomised page tests. A test runs a range of seeds, names the seed of a failure, and can be made to
// run that seed alone (UI_TEST_SEED=17), or every seed from its first to another (UI_TEST_LAST_SEED=400):
//
//     ui::testing::run_seeds(1, 100, [&](std::uint32_t seed) { run_one(seed); });

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ui::testing {

// `count` seeds from `first`, or only the seed that the environment variable UI_TEST_SEED names, or the seeds from
// `first` to the one UI_TEST_LAST_SEED names.
std::vector<std::uint32_t> test_seeds(std::uint32_t first, std::uint32_t count);

// "seed N (run it alone: UI_TEST_SEED=N)".
std::string seed_trace(std::uint32_t seed);

// Runs `one(seed)` for each of test_seeds(first, count) under a trace that names the seed, and stops at the first
// seed that failed.
template <typename Run>
void run_seeds(std::uint32_t first, std::uint32_t count, Run one) {
    for (const auto seed : test_seeds(first, count)) {
        SCOPED_TRACE(seed_trace(seed));
        one(seed);
        if (::testing::Test::HasFailure())
            return;
    }
}

// A number drawn from [0, count); count > 0.
inline std::size_t draw(std::mt19937& random, std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

}  // namespace ui::testing
