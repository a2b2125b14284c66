/*
 * Checks new entries, the round trip of a saved one, the refusal of reversed dates and reading for
 * a blank user.
 */
#include "operations/job_history_op.hpp"

#include <gtest/gtest.h>

#include "app_databases.hpp"

namespace operations {
namespace {

TEST(JobHistoryOp, new_entries_get_ids_of_their_own_and_empty_fields) {
    const auto first = new_job_history("u1");
    const auto second = new_job_history("u1");
    EXPECT_NE(first.job_id, second.job_id);
    EXPECT_EQ(first.job_id.size(), 36U);
    EXPECT_EQ(first.user_id, "u1");
    EXPECT_EQ(first.job_title, "");
    // Unset dates are absent values, unlike the title, which starts as an empty text.
    EXPECT_EQ(first.ini_date, std::nullopt);
    EXPECT_EQ(first.responsibilities, std::nullopt);
}

TEST(JobHistoryOp, upsert_stores_an_entry_and_refuses_one_whose_dates_break_the_check) {
    const auto user = test_support::new_profile_user();
    auto good = new_job_history(user);
    good.job_title = "Engineer";
    good.ini_date = "2020-01";
    ASSERT_EQ(upsert_job_history(good).value(), 1U);

    auto bad = new_job_history(user);
    bad.job_title = "Manager";
    bad.ini_date = "2022-06";
    // Ends in 2021-01, before its start in 2022-06, which the save must refuse.
    bad.end_date = "2021-01";
    EXPECT_FALSE(upsert_job_history(bad).has_value());

    // Only the good entry is there, equal in all compared fields to what was saved: the refused
    // one left no row behind.
    EXPECT_EQ(select_job_history(user).value(), std::vector<JobHistory>{good});
    EXPECT_EQ(delete_job_history(user, good.job_id).value(), 1U);
    EXPECT_TRUE(select_job_history(user).value().empty());
}

TEST(JobHistoryOp, a_blank_user_reads_nothing) {
    test_support::new_profile_user();
    // Two blanks trim to nothing, which gives an empty list rather than an error.
    EXPECT_TRUE(select_job_history("  ").value().empty());
}

}  // namespace
}  // namespace operations
