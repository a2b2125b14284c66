#pragma once

// Seeds of randomised page tests. A test runs a range of seeds, names the seed of a failure, and can be made to
// run that seed alone:
//
//     for (const auto seed : ui::testing::test_seeds(1, 100)) {
//         SCOPED_TRACE(ui::testing::seed_trace(seed));
//         run_one(seed);
//         if (HasFailure())
//             break;
//     }

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ui::testing {

// `count` seeds from `first`, or only the seed that the environment variable UI_TEST_SEED names.
std::vector<std::uint32_t> test_seeds(std::uint32_t first, std::uint32_t count);

// "seed N (run it alone: UI_TEST_SEED=N)".
std::string seed_trace(std::uint32_t seed);

// A number drawn from [0, count); count > 0.
inline std::size_t draw(std::mt19937& random, std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
}

}  // namespace ui::testing
