/*
 * Checks saving, listing and deleting links on a database made from the program's schema scripts.
 * The fixture opens a new database for each test, so counts and unfiltered queries see only that
 * test's rows. Where the list hides a deleted link, the tests read the table directly to see what
 * is really stored.
 */
#include "dot/orm/website_links_table.hpp"

#include <gtest/gtest.h>

#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm::website_links {
namespace {

using WebsiteLinksTable = ProfileDb;

// Keeps the order of the list, so comparing the result also checks the sorting.
std::vector<std::string> kinds(const std::vector<WebsiteLink>& links) {
    std::vector<std::string> result;
    for (const auto& link : links)
        result.push_back(link.page_id);
    return result;
}

// The portfolio is saved before github, yet github must come first, since the list is ordered by
// page_id. The link of u2 must not appear.
TEST_F(WebsiteLinksTable, saves_read_back_by_kind_for_their_user_only) {
    for (const auto& link :
         {WebsiteLink{"u1", "portfolio", "https://ada.dev"}, WebsiteLink{"u1", "github", "https://github.com/ada"},
          WebsiteLink{"u2", "linkedin", "https://linkedin.com/in/grace"}})
        ASSERT_TRUE(save_website_link(db(), link).has_value());

    const auto links = select_website_links(db(), "u1").value();
    EXPECT_EQ(kinds(links), (std::vector<std::string>{"github", "portfolio"}));
    EXPECT_EQ(links[0], (WebsiteLink{"u1", "github", "https://github.com/ada"}));
}

TEST_F(WebsiteLinksTable, one_link_per_kind_the_last_save_wins_and_a_deleted_kind_comes_back) {
    ASSERT_TRUE(save_website_link(db(), {"u1", "github", "https://github.com/first"}).has_value());
    ASSERT_TRUE(save_website_link(db(), {"u1", "github", "https://github.com/second"}).has_value());
    EXPECT_EQ(select_website_links(db(), "u1").value(),
              (std::vector<WebsiteLink>{{"u1", "github", "https://github.com/second"}}));
    // Only the update path writes this column, so a value here shows that the second save updated
    // the row.
    EXPECT_NE(cell("SELECT update_timestamp FROM links;", "update_timestamp"), std::nullopt);

    EXPECT_EQ(delete_website_link(db(), "u1", "github").value(), 1U);
    EXPECT_TRUE(select_website_links(db(), "u1").value().empty());
    // The row is still in the table, hidden from the list by its timestamp.
    EXPECT_NE(cell("SELECT delete_timestamp FROM links;", "delete_timestamp"), std::nullopt);

    ASSERT_TRUE(save_website_link(db(), {"u1", "github", "https://github.com/third"}).has_value());
    EXPECT_EQ(select_website_links(db(), "u1").value(),
              (std::vector<WebsiteLink>{{"u1", "github", "https://github.com/third"}}));
    // The save cleared the mark on the old row and added no second one, so the count below stays
    // at 1.
    EXPECT_EQ(cell("SELECT delete_timestamp FROM links;", "delete_timestamp"), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM links;"), 1);
}

TEST_F(WebsiteLinksTable, deleting_a_kind_never_stored_marks_nothing) {
    ASSERT_TRUE(save_website_link(db(), {"u1", "github", "https://github.com/ada"}).has_value());
    // Both parts of the key must match: u1 has no linkedin, and u2 has no github even though u1
    // does.
    EXPECT_EQ(delete_website_link(db(), "u1", "linkedin").value(), 0U);
    EXPECT_EQ(delete_website_link(db(), "u2", "github").value(), 0U);
    EXPECT_EQ(select_website_links(db(), "u1").value().size(), 1U);
}

TEST_F(WebsiteLinksTable, addresses_are_stored_as_typed) {
    // Whatever the address field let through is kept; only what shows or fetches an address judges it.
    const WebsiteLink odd{"u1", "other", "javascript:alert(1)"};
    ASSERT_TRUE(save_website_link(db(), odd).has_value());
    EXPECT_EQ(select_website_links(db(), "u1").value(), std::vector<WebsiteLink>{odd});
}

}  // namespace
}  // namespace dot::orm::website_links
