/*
 * Saves, loads and deletes the job history entries of a user and checks the table after each step.
 * Saving an id again rewrites its row, while dates in the wrong order or an entry owned by another
 * user make the save fail and change nothing. Loaded entries are compared as whole records, and
 * cells are read by SQL where a loaded record could not tell NULL from an empty text or does not
 * show the column.
 */
#include "dot/orm/job_history_table.hpp"

#include <gtest/gtest.h>

#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm::job_history {
namespace {

using JobHistoryTable = ProfileDb;

// Fills the record by position, so the values must follow the order in which JobHistory declares
// its members. Most are texts, and two swapped ones would still compile.
JobHistory entry(std::string id, std::optional<std::string> ini, std::optional<std::string> end,
                 std::string company = "Acme") {
    return {std::move(id), "u1",           "Engineer",     std::move(company), "Austin",
            "TX",          std::move(ini), std::move(end), std::nullopt};
}

TEST_F(JobHistoryTable, new_entry_is_inserted_and_a_stored_one_rewritten) {
    auto job = entry("j1", std::nullopt, std::nullopt);
    ASSERT_EQ(save_job_history(db(), job).value(), 1U);
    // Comparing the whole list also proves the number of rows: after the second save of 'j1' a
    // list of two entries would fail the same check below.
    EXPECT_EQ(select_job_history(db(), "u1").value(), std::vector<JobHistory>{job});
    EXPECT_EQ(cell("SELECT ini_date FROM job_history;", "ini_date"), std::nullopt);
    EXPECT_EQ(cell("SELECT responsibilities FROM job_history;", "responsibilities"), std::nullopt);

    job.ini_date = "2021-05";
    job.responsibilities = "Built things\nFixed things";
    ASSERT_EQ(save_job_history(db(), job).value(), 1U);
    EXPECT_EQ(select_job_history(db(), "u1").value(), std::vector<JobHistory>{job});
    EXPECT_NE(cell("SELECT update_timestamp FROM job_history;", "update_timestamp"), std::nullopt);
    EXPECT_EQ(cell("SELECT delete_timestamp FROM job_history;", "delete_timestamp"), std::nullopt);
}

// Both entries would end (2021-01) before they start (2022-06). One id is new and the other
// stored, so the insert and the rewrite are both seen to fail.
TEST_F(JobHistoryTable, dates_that_break_the_check_are_a_failure_and_store_nothing) {
    ASSERT_TRUE(save_job_history(db(), entry("stored", "2020-01", "2021-01")).has_value());
    struct Case {
        const char* name;
        JobHistory job;
    };
    const Case cases[] = {
        {"a new entry", entry("new", "2022-06", "2021-01")},
        {"a stored entry", entry("stored", "2022-06", "2021-01")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(save_job_history(db(), c.job).has_value());
    }
    // One comparison covers both cases: 'new' must be absent, and 'stored' must still have the
    // dates of its first save.
    EXPECT_EQ(select_job_history(db(), "u1").value(), std::vector<JobHistory>{entry("stored", "2020-01", "2021-01")});
}

TEST_F(JobHistoryTable, an_empty_month_is_stored_as_null) {
    // The end month of a job still held is cleared in its input: the month input then gives an empty text.
    ASSERT_TRUE(save_job_history(db(), entry("j1", "2020-01", "2021-01")).has_value());
    // Saves the same entry with its end month cleared. Kept as text, the empty value would sort
    // before "2020-01", like an end before the start; NULL means no end.
    ASSERT_TRUE(save_job_history(db(), entry("j1", "2020-01", "")).has_value());
    EXPECT_EQ(cell("SELECT end_date FROM job_history;", "end_date"), std::nullopt);
    ASSERT_TRUE(save_job_history(db(), entry("j2", "", "")).has_value());
    EXPECT_EQ(cell("SELECT ini_date FROM job_history WHERE job_id = 'j2';", "ini_date"), std::nullopt);
}

// The three entries that start in 2021-05 show that the end month is compared before the company:
// 'current' has no end and comes last of them, although its company "Acme" sorts before "Alpha"
// and "Beta". Those two share both months, so there the company decides.
TEST_F(JobHistoryTable, entries_load_newest_first_then_by_company_and_title_without_dates_last) {
    for (const auto& job : {entry("old", "2015-01", "2016-01"), entry("undated", std::nullopt, std::nullopt),
                            entry("new-b", "2021-05", "2022-01", "Beta"), entry("new-a", "2021-05", "2022-01", "Alpha"),
                            entry("current", "2021-05", std::nullopt)})
        ASSERT_TRUE(save_job_history(db(), job).has_value());
    // A row with a delete_timestamp stays in the table but is not loaded. 'x' is no date, so
    // having a value is enough.
    ASSERT_TRUE(db().execute("UPDATE job_history SET delete_timestamp = 'x' WHERE job_id = 'old';").has_value());

    std::vector<std::string> ids;
    for (const auto& job : select_job_history(db(), "u1").value())
        ids.push_back(job.job_id);
    EXPECT_EQ(ids, (std::vector<std::string>{"new-a", "new-b", "current", "undated"}));
    EXPECT_TRUE(select_job_history(db(), "u2").value().empty());
}

// The count reads the table itself, which shows that the row is gone and not merely marked with a
// delete_timestamp. Deleting an id that was never stored succeeds with 0 rows.
TEST_F(JobHistoryTable, delete_removes_the_row) {
    ASSERT_TRUE(save_job_history(db(), entry("j1", std::nullopt, std::nullopt)).has_value());
    EXPECT_EQ(delete_job_history(db(), "u1", "j1").value(), 1U);
    EXPECT_EQ(delete_job_history(db(), "u1", "never-stored").value(), 0U);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM job_history;"), 0);
}

// An id stored by someone else is an error for both calls, unlike an unknown id, for which the
// delete reports 0 rows. The owner's entry is then compared in full.
TEST_F(JobHistoryTable, an_entry_of_another_user_is_neither_rewritten_nor_deleted) {
    const auto owned = entry("j1", "2020-01", "2021-01");
    ASSERT_TRUE(save_job_history(db(), owned).has_value());
    auto taken = entry("j1", "2022-01", std::nullopt, "Taken");
    taken.user_id = "u2";
    EXPECT_FALSE(save_job_history(db(), taken).has_value());
    EXPECT_FALSE(delete_job_history(db(), "u2", "j1").has_value());
    EXPECT_EQ(select_job_history(db(), "u1").value(), std::vector<JobHistory>{owned});
    EXPECT_TRUE(select_job_history(db(), "u2").value().empty());
}

}  // namespace
}  // namespace dot::orm::job_history
