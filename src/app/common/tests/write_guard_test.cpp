/*
 * Checks that a delete claim on a key shuts out other claims on it through each copy of the guard,
 * and that the claim lasts as long as the object holding it.
 */
#include "app/common/write_guard.hpp"

#include <gtest/gtest.h>

namespace app::common {
namespace {

TEST(WriteGuard, a_second_delete_of_one_thing_is_refused_until_the_first_ends_and_copies_share_the_claims) {
    const WriteGuard guard;
    const WriteGuard copy = guard;
    EXPECT_EQ(copy, guard);
    EXPECT_NE(WriteGuard(), guard) << "another page's guard";
    {
        auto first = guard.claim_delete("row-1");
        ASSERT_TRUE(first.has_value());
        EXPECT_FALSE(copy.claim_delete("row-1").has_value());
        EXPECT_TRUE(copy.claim_delete("row-2").has_value()) << "another row is not held up (and its claim ends here)";
        auto moved = std::move(*first);
        // Destroys the moved-from claim, which must not release the row that `moved` now holds.
        first.reset();
        EXPECT_FALSE(guard.claim_delete("row-1").has_value()) << "a moved claim still holds";
    }
    EXPECT_TRUE(guard.claim_delete("row-1").has_value());
}

}  // namespace
}  // namespace app::common
