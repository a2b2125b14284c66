/*
 * Saves two links of one user, reads them back and deletes one.
 */
#include "operations/website_op.hpp"

#include <gtest/gtest.h>

#include "app_databases.hpp"

namespace operations {
namespace {

TEST(WebsiteOp, saved_links_load_until_deleted) {
    const auto user = test_support::new_profile_user();
    ASSERT_TRUE(save_website_link({user, "github", "https://github.com/ada"}).has_value());
    ASSERT_TRUE(save_website_link({user, "company", "https://ada.example"}).has_value());
    // Saved as github, then company, but read in the order of their kinds, so company comes first.
    EXPECT_EQ(select_website_links(user).value(),
              (std::vector<WebsiteLink>{{user, "company", "https://ada.example"},
                                        {user, "github", "https://github.com/ada"}}));

    EXPECT_EQ(delete_website_link(user, "github").value(), 1U);
    // The deleted kind is gone from the list while the user's other link stays.
    EXPECT_EQ(select_website_links(user).value(), (std::vector<WebsiteLink>{{user, "company", "https://ada.example"}}));
}

}  // namespace
}  // namespace operations
