/*
 * Saves one job through the operations and checks its owner, its posting text, who can find it and
 * what an unknown id returns.
 */
#include "operations/job_apps_op.hpp"

#include <gtest/gtest.h>

#include "app_databases.hpp"

namespace operations {
namespace {

TEST(JobAppsOp, saves_as_the_signed_in_user_and_loads_what_was_saved) {
    const auto& db = test_support::job_search_database();
    JobApplication record{.job_id = "op-j1", .company = "Acme", .title = "Engineer", .status = "applied"};

    // Nobody signed in: nothing is written.
    EXPECT_TRUE(save_job_application("", record, "text").is_error());
    EXPECT_EQ(get_job_application("op-j1").value().record, std::nullopt);

    // The record's own (empty) user is replaced by the one who saves.
    EXPECT_EQ(save_job_application("op-u1", record, "  posting  ").value(), 3U);
    // The load returns the record and the posting text from two reads, so both are checked.
    const auto stored = get_job_application("op-j1").value();
    ASSERT_TRUE(stored.record.has_value());
    EXPECT_EQ(stored.record->user_id, "op-u1");
    EXPECT_EQ(stored.record->status, "applied");
    // The posting text keeps its outer blanks.
    EXPECT_EQ(stored.raw_job, std::optional<std::string>("  posting  "));
    // The lower-case pattern finds the company "Acme", but only for the owner: the same search by
    // op-u2 is empty.
    EXPECT_EQ(get_job_applications({}, "acme", "op-u1", std::nullopt).value().size(), 1U);
    EXPECT_EQ(get_job_applications({}, "acme", "op-u2", std::nullopt).value().size(), 0U);
    // The posting row must carry the saving user too, not just the record.
    EXPECT_EQ(db.fetch_all("SELECT 1 FROM raw_job_application WHERE user_id = 'op-u1';").value().size(), 1U);

    // An unknown id is a success with both parts absent, so value() can be called on it.
    const auto missing = get_job_application("none").value();
    EXPECT_EQ(missing.record, std::nullopt);
    EXPECT_EQ(missing.raw_job, std::nullopt);
}

}  // namespace
}  // namespace operations
