/*
 * Runs saves, loads and list searches of job applications against a database made by the
 * JobSearchDb fixture, and checks both the returned values and the rows left behind. A save goes
 * through upsert_job_application, which touches three tables: the application, its status history
 * and the posting text. The tests then read the result back by id, by search pattern and by plain
 * SQL, so that a mistake in one reader does not hide one in the writer. Several tests run a table
 * of cases on one database, where a case starts from what the earlier ones left.
 */
#include "dot/orm/job_application_table.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dot/orm/raw_job_application_table.hpp"
#include "dot/orm/tests/schema_db.hpp"
#include "qm_dbutils/sqlite_adapter.hpp"

namespace dot::orm::job_application {
namespace {

namespace raw = dot::orm::raw_job_application;

// Adds to the base fixture the contact 'c1' of user 'u1' and the helpers the tests share. As 'c1'
// is the one contact these tests store, any other id in contact_id or referrer_id names nobody,
// which the failing saves below depend on.
class JobApplicationDb : public JobSearchDb {
protected:
    // A fatal failure inside the base SetUp only returns from that function. The macro makes this
    // one return too, so the insert does not run on a database that failed to open.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(JobSearchDb::SetUp());
        ASSERT_TRUE(db().execute("INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('c1', 'u1', 'Ann');")
                        .has_value());
    }

    // Leaves the contact, the referrer, the date, the salary and the resume link unset, so a test
    // that needs one of them sets it on the returned record. The user is 'u1' unless the test
    // changes it.
    static JobApplication job(std::string id, std::string company, std::string status = "pending") {
        return JobApplication{.job_id = std::move(id),
                              .user_id = "u1",
                              .company = std::move(company),
                              .title = "Engineer",
                              .job_link = "https://jobs.example/1",
                              .status = std::move(status)};
    }

    // Reads the history straight from the table, oldest first, so that a test sees every row and
    // not just the newest one the loading functions return.
    [[nodiscard]] std::vector<std::string> statuses(const std::string& job_id) const {
        std::vector<std::string> result;
        for (const auto& row :
             db().fetch_all("SELECT status FROM job_status WHERE job_id = ? ORDER BY status_timestamp;", {job_id})
                 .value())
            result.push_back(row.get<std::string>("status").value());
        return result;
    }
    // Joins id and status as "a:offer", so that one comparison covers which jobs were found, their
    // order and the status each one shows.
    [[nodiscard]] std::vector<std::string> listed(std::string_view search, std::string_view user) const {
        std::vector<std::string> ids;
        auto found = select_job_applications_by_pattern(db(), search, user);
        EXPECT_TRUE(found.has_value()) << found.error().text();
        for (const auto& record : found.value())
            ids.push_back(record.job_id + ":" + record.status);
        return ids;
    }
};

TEST_F(JobApplicationDb, status_history_follows_the_saves) {
    struct Save {
        const char* name;
        const char* status;
        const char* raw_job;
        std::uint64_t written;
        std::vector<std::string> history;
    };
    // The rows run in order on the single job j1, so each expects what the rows before it left and
    // they cannot be reordered. With "pending" as the third save, for example, the newest status
    // would already be "pending", and the save would write 2 rows instead of 3.
    const Save saves[] = {
        {"new job: application, first status, posting", "pending", "text", 3, {"pending"}},
        {"unchanged: update and posting, no status row", "pending", "text", 2, {"pending"}},
        {"new status adds a row", "applied", "text", 3, {"pending", "applied"}},
        {"same status again adds none", "applied", "other text", 2, {"pending", "applied"}},
        {"back to an earlier status adds a row", "pending", "other text", 3, {"pending", "applied", "pending"}},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        auto written = upsert_job_application(db(), job("j1", "Acme", save.status), save.raw_job);
        ASSERT_TRUE(written.has_value()) << written.error().text();
        EXPECT_EQ(written.value(), save.written);
        EXPECT_EQ(statuses("j1"), save.history);
        EXPECT_EQ(raw::select_raw_job_application(db(), "j1").value(), std::optional<std::string>(save.raw_job));
        EXPECT_EQ(select_job_application_by_id(db(), "j1").value()->status, save.status);
    }
    // Five saves under one id must have rewritten one application row, not added four more.
    EXPECT_EQ(count("SELECT count(*) AS n FROM job_application;"), 1);
}

// Stores one good job, j1, and then tries saves that must each fail as a whole. The state of j1
// and the row counts are compared after each case, so the cases are independent as long as none of
// them leaves a trace.
TEST_F(JobApplicationDb, a_failed_save_leaves_the_database_as_it_was) {
    auto stored = job("j1", "Acme", "applied");
    stored.contact_id = "c1";
    ASSERT_TRUE(upsert_job_application(db(), stored, "first text").has_value());
    auto bad_contact = job("j2", "Beta");
    bad_contact.contact_id = "no-such-contact";
    // The edit changes both the company and the status, so a save that stopped halfway would show
    // either in the application row or as a second status row.
    auto edited = stored;
    edited.company = "Acme Edited";
    edited.status = "offer";
    // Keeps the valid contact 'c1' of the stored job, which leaves the referrer as the only reason
    // for this save to fail.
    auto bad_referrer_edit = edited;
    bad_referrer_edit.referrer_id = "no-such-contact";
    auto no_user = job("j3", "Gamma");
    no_user.user_id.clear();
    auto other_users_edit = edited;
    other_users_edit.user_id = "u2";

    struct Case {
        const char* name;
        JobApplication record;
        const char* trigger;  // a trigger of the test that fails one statement, or nullptr
    };
    // The triggers fail one statement at a time, so the save is interrupted at its application,
    // posting and status insert in turn. The status case needs a record whose status differs from
    // the stored one: "offer" against "applied" makes the save insert a status row, while an
    // unchanged status would never reach the trigger.
    const Case cases[] = {
        {"a new job naming no contact", bad_contact, nullptr},
        {"a stored job edited to name no referrer", bad_referrer_edit, nullptr},
        {"a job without its user", no_user, nullptr},
        {"a stored job saved by another user", other_users_edit, nullptr},
        // SQLite rolls the whole transaction back by itself (as on a full disk); the statements after it must
        // not run outside the transaction.
        {"the insert of a new job rolls the transaction back", job("j4", "Delta"),
         "CREATE TRIGGER fail BEFORE INSERT ON job_application BEGIN SELECT RAISE(ROLLBACK, 'disk is full'); END;"},
        {"the insert of a stored job rolls the transaction back", edited,
         "CREATE TRIGGER fail BEFORE INSERT ON job_application BEGIN SELECT RAISE(ROLLBACK, 'disk is full'); END;"},
        {"the posting insert rolls the transaction back", job("j5", "Epsilon", "offer"),
         "CREATE TRIGGER fail BEFORE INSERT ON raw_job_application BEGIN SELECT RAISE(ROLLBACK, 'I/O error'); END;"},
        {"the status insert rolls the transaction back", edited,
         "CREATE TRIGGER fail BEFORE INSERT ON job_status BEGIN SELECT RAISE(ROLLBACK, 'I/O error'); END;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger != nullptr) {
            ASSERT_TRUE(db().execute(c.trigger).has_value());
        }
        auto written = upsert_job_application(db(), c.record, "new text");
        EXPECT_TRUE(written.is_error());
        // The trigger must go before the next case: it would fail that case's save for the wrong
        // reason, and a second trigger named "fail" could not be created.
        if (c.trigger != nullptr) {
            ASSERT_TRUE(db().execute("DROP TRIGGER fail;").has_value());
        }

        // One row in each table is j1 alone. A leftover of j2 to j5 would raise a count, and a
        // leftover of the edits of j1 shows in the comparisons that follow.
        EXPECT_EQ(count("SELECT count(*) AS n FROM job_application;"), 1);
        EXPECT_EQ(count("SELECT count(*) AS n FROM raw_job_application;"), 1);
        EXPECT_EQ(statuses("j1"), std::vector<std::string>{"applied"});
        EXPECT_EQ(select_job_application_by_id(db(), "j1").value(), std::optional<JobApplication>(stored));
        EXPECT_EQ(raw::select_raw_job_application(db(), "j1").value(), std::optional<std::string>("first text"));
    }
    // The connection the failed saves used is fit for the next one.
    EXPECT_EQ(upsert_job_application(db(), job("j6", "Zeta"), "text").value(), 3U);
}

// The timestamps are compared as text, which gives the right order here because '+' sorts before
// '.' and '.' before the digits. "10:00:00+00:00" thus comes before "10:00:00.000000001+00:00",
// and that before "10:00:00.000001+00:00", whose sixth decimal is 1 instead of 0. The newest,
// "waiting", is neither the first nor the last row inserted, so insertion order cannot pass for
// the right answer.
TEST_F(JobApplicationDb, newest_status_is_the_latest_timestamp_whatever_its_fraction) {
    ASSERT_TRUE(db().execute("INSERT INTO job_application (job_id, user_id, company, title, job_link) "
                             "VALUES ('j1', 'u1', 'Acme', 'Engineer', '');")
                    .has_value());
    // Stored as the save writes them: a fraction of 3, 6 or 9 digits only when the time has one.
    const std::pair<const char*, const char*> history[] = {
        {"applied", "2025-03-01T10:00:00+00:00"},
        {"rejected", "2025-03-01T09:59:59.999999999+00:00"},
        {"interviewing", "2025-03-01T10:00:00.000000001+00:00"},
        {"waiting", "2025-03-01T10:00:00.000001+00:00"},
        {"noanswer", "2025-03-01T09:59:59.5+00:00"},
    };
    for (const auto& [status, timestamp] : history)
        ASSERT_TRUE(db().execute("INSERT INTO job_status (job_id, status, status_timestamp) VALUES ('j1', ?, ?);",
                                 {status, timestamp})
                        .has_value());
    EXPECT_EQ(listed("Acme", "u1"), std::vector<std::string>{"j1:waiting"});
    EXPECT_EQ(select_job_application_by_id(db(), "j1").value()->status, "waiting");

    // Saving the newest status again adds nothing; any other status is new.
    auto record = select_job_application_by_id(db(), "j1").value().value();
    EXPECT_EQ(change_status(db(), record).value(), 0U);
    // "interviewing" is already in the history, but only the newest row counts for whether a
    // status is new, so it is added again.
    record.status = "interviewing";
    EXPECT_EQ(change_status(db(), record).value(), 1U);
    // The record carries no timestamp, so the save dates the new row itself, and it has to sort
    // after the 2025 values inserted above.
    EXPECT_EQ(listed("Acme", "u1"), std::vector<std::string>{"j1:interviewing"});
}

// The rows differ in which column holds the word: 'e' has it only in its link and 'd' only in its
// title. 'c' belongs to another user and 'd' to nobody, which tests the user filter along with the
// search.
TEST_F(JobApplicationDb, list_query_finds_the_users_applications_by_company_title_or_link) {
    ASSERT_TRUE(db().execute("INSERT INTO job_application (job_id, user_id, company, title, job_link, "
                             "application_date, requested_salary) VALUES "
                             "('a', 'u1', 'Acme Corp', 'Engineer', 'https://acme.example/1', '2025-01-02', 85000),"
                             "('b', 'u1', 'acme labs', 'Analyst', 'https://labs.example/2', NULL, NULL),"
                             "('c', 'u2', 'Acme Corp', 'Engineer', 'https://acme.example/3', NULL, NULL),"
                             "('d', NULL, 'Zen', 'Acme Tester', '', NULL, NULL),"
                             "('e', 'u1', 'Beta', 'Designer', 'https://acme.example/e', NULL, 12.5),"
                             "('f', 'u1', 'Acme Corp', 'Engineer', 'https://acme.example/0', '2025-01-01', NULL);")
                    .has_value());
    // 'a' gets two statuses, so the list must pick "offer" over the older "applied" and still
    // return the job once. 'b' to 'e' get none.
    ASSERT_TRUE(db().execute("INSERT INTO job_status (job_id, status, status_timestamp) VALUES "
                             "('a', 'applied', '2025-01-02T00:00:00+00:00'), ('a', 'offer', "
                             "'2025-01-03T00:00:00+00:00'), ('f', 'applied', '2025-01-01T00:00:00+00:00');")
                    .has_value());
    struct Case {
        const char* search;
        const char* user;
        std::vector<std::string> rows;
    };
    // Matching ignores case but sorting does not: 'b' ("acme labs") comes after 'd' ("Zen")
    // because lower case letters sort behind upper case ones. 'f' stands before 'a' since company
    // and title are equal and "applied" sorts before "offer". Blanks around the search are
    // dropped, while % and _ keep their meaning as LIKE wildcards.
    const Case cases[] = {
        // Company, title, status, date, link; no status reads "pending"; rows without a user are everyone's;
        // another user's rows never show.
        {"acme", "u1", {"f:applied", "a:offer", "e:pending", "d:pending", "b:pending"}},
        {"  ACME\t", "u1", {"f:applied", "a:offer", "e:pending", "d:pending", "b:pending"}},
        {"acme", "u2", {"c:pending", "d:pending"}},
        {"%", "u1", {"f:applied", "a:offer", "e:pending", "d:pending", "b:pending"}},
        {"Ana_yst", "u1", {"b:pending"}},
        {"nothing like it", "u1", {}},
        {"acme", "", {"d:pending"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search + std::string(" / ") + c.user);
        EXPECT_EQ(listed(c.search, c.user), c.rows);
    }
    // 'f' sorts first, so rows[1] is 'a'. The whole record is compared, and the members not named
    // here must come back unset.
    const auto rows = select_job_applications_by_pattern(db(), "Acme Corp", "u1").value();
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1], (JobApplication{.job_id = "a",
                                       .user_id = "u1",
                                       .company = "Acme Corp",
                                       .title = "Engineer",
                                       .application_date = "2025-01-02",
                                       .job_link = "https://acme.example/1",
                                       .requested_salary = 85000.0,
                                       .status = "offer"}));
    const auto no_user = select_job_application_by_id(db(), "d").value().value();
    EXPECT_EQ(no_user.user_id, "");
    EXPECT_EQ(no_user.status, "");  // the load has no "pending" default
    EXPECT_EQ(no_user.requested_salary, std::nullopt);
    // An unknown id is a successful read without a record, not an error.
    EXPECT_EQ(select_job_application_by_id(db(), "missing").value(), std::nullopt);
}

// Covers a row whose user is NULL: it loads with an empty user_id, is refused when saved that way,
// and belongs to 'u1' after a save that names this user.
TEST_F(JobApplicationDb, a_job_stored_without_user_is_saved_with_the_signed_in_one) {
    ASSERT_TRUE(db().execute("INSERT INTO job_application (job_id, user_id, company, title, job_link) "
                             "VALUES ('j1', NULL, 'Acme', 'Engineer', '');")
                    .has_value());
    auto record = select_job_application_by_id(db(), "j1").value().value();
    ASSERT_EQ(record.user_id, "");
    // Written back as it was read, the empty user would hide the job from every list.
    EXPECT_TRUE(upsert_job_application(db(), record, "").is_error());
    // The failed save left no status behind, so the next one writes the application, the first
    // status and the posting, 3 rows in all. An empty posting text is still written and counted.
    record.user_id = "u1";
    record.status = "applied";
    EXPECT_EQ(upsert_job_application(db(), record, "").value(), 3U);
    EXPECT_EQ(listed("acme", "u1"), std::vector<std::string>{"j1:applied"});
    // Without a user the job was in everybody's list. Once it belongs to 'u1', other users must no
    // longer find it.
    EXPECT_EQ(listed("acme", "u2"), std::vector<std::string>{});
}

// Tells three cases apart: no row gives no value, a row holding NULL gives an empty text, and a
// stored text comes back with its blanks untouched.
TEST_F(JobApplicationDb, posting_text_reads_absent_null_or_stored) {
    ASSERT_TRUE(db().execute("INSERT INTO raw_job_application (job_id, user_id, raw_job) VALUES "
                             "('n', 'u1', NULL), ('t', 'u1', '  text  ');")
                    .has_value());
    EXPECT_EQ(raw::select_raw_job_application(db(), "none").value(), std::nullopt);
    EXPECT_EQ(raw::select_raw_job_application(db(), "n").value(), std::optional<std::string>(""));
    EXPECT_EQ(raw::select_raw_job_application(db(), "t").value(), std::optional<std::string>("  text  "));
}

}  // namespace
}  // namespace dot::orm::job_application
