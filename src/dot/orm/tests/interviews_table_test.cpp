/*
 * Checks interviews together with the tables they draw on: the application and its newest status
 * for the list, and the contacts linked as interviewers. The fixture puts applications, statuses
 * and contacts in by plain SQL and saves interviews through upsert_interview, which also brings
 * the links in line with the record's list. Reads then go through the three selects, and row
 * counts show what a save left behind. A recurring point is the difference between an absent list
 * of interviewers and an empty one.
 */
#include "dot/orm/interviews_table.hpp"

#include <qm_dbutils/sqlite_adapter.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dot/orm/interviewers_table.hpp"
#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm::interviews {
namespace {

using Ids = std::vector<std::string>;

constexpr std::string_view kUser = "user-1";

class Interviews : public JobSearchDb {
protected:
    // The date and user have defaults because few tests depend on them. An application must be
    // stored before its interviews, as a save for an unknown job writes nothing.
    void job(const std::string& id, const std::string& company, const std::string& title,
             const std::string& application_date = "2024-01-02", const std::string& user = std::string(kUser)) {
        ASSERT_TRUE(db().execute("INSERT INTO job_application (job_id, user_id, company, title, application_date, "
                                 "job_link) VALUES (?, ?, ?, ?, ?, '');",
                                 {id, user, company, title, application_date})
                        .has_value());
    }
    void status(const std::string& job_id, const std::string& status, const std::string& at) {
        ASSERT_TRUE(db().execute("INSERT INTO job_status (job_id, status, status_timestamp) VALUES (?, ?, ?);",
                                 {job_id, status, at})
                        .has_value());
    }
    void contact(const std::string& id) {
        ASSERT_TRUE(db().execute("INSERT INTO contact (contact_id, user_id, contact_name) VALUES (?, ?, ?);",
                                 {id, std::string(kUser), "name " + id})
                        .has_value());
    }
    // The user is kUser and the rate is absent unless a test changes them. Without the
    // interviewers argument the list is absent, which a save takes as "leave the links alone";
    // Ids{} means "no interviewers".
    static Interview interview(const std::string& id, const std::string& job_id, const std::string& date,
                               std::optional<Ids> interviewers = std::nullopt, const std::string& stage = "technical") {
        return Interview{id,   std::string(kUser),     job_id, stage, "remotevideo", std::nullopt,
                         date, std::move(interviewers)};
    }
    // Returns the number of rows written, links included. A failure is recorded and gives 0, so
    // the test goes on.
    std::uint64_t save(const Interview& interview, std::string_view user = kUser) {
        auto written = upsert_interview(db(), user, interview);
        EXPECT_TRUE(written.has_value()) << written.error().text();
        return written.value_or(0);
    }
    // Soft-deleted links are not in this result; tests that need to see them count rows by SQL.
    Ids active_interviewers(const std::string& interview_id) {
        return interviewers::select_interviewers_by_interview(db(), interview_id).value();
    }
};

TEST_F(Interviews, list_joins_the_job_and_its_newest_status_for_the_user_only) {
    job("j1", "Acme", "Engineer");
    // "Acme" stands in the title here and in the company of j1, so one search covers both columns.
    // The empty date and the lack of any status are checked at the end.
    job("j2", "Zeta", "Acme Tester", "");
    job("j3", "Other", "Cook");
    job("j4", "Acme", "Foreign", "2024-01-02", "user-2");
    // The newest status is the second one written. Neither the first nor the last row by order of
    // insertion would give "interviewing", only the greatest timestamp.
    status("j1", "applied", "2024-01-01T10:00:00+00:00");
    status("j1", "interviewing", "2024-02-01T10:00:00+00:00");
    status("j1", "pending", "2023-12-01T10:00:00+00:00");
    save(interview("i1", "j1", "2024-03-01"));
    save(interview("i2", "j1", "2024-03-05", std::nullopt, "behavioral"));
    save(interview("i3", "j2", "2024-03-01", std::nullopt, "case"));
    save(interview("i4", "j3", "2024-03-09"));
    // This interview of user-2 is at Acme and has the latest date of all, so it would head the
    // results for "acme" and "%" if the user were not part of the condition.
    ASSERT_TRUE(db().execute("INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) "
                             "VALUES ('i5', 'user-2', 'j4', 'panel', 'remotevideo', '2024-04-01');")
                    .has_value());

    struct Case {
        const char* name;
        std::string search;
        Ids ids;
    };
    // For "acme", i2 of 5 March comes first; i1 and i3 share 1 March and are ordered by company,
    // Acme before Zeta. The "%" adds i4 of 9 March at the top. In "C_ok" the underscore stands for
    // one character and so finds "Cook".
    const Case cases[] = {
        {"company or title, newest first, then company", "acme", {"i2", "i1", "i3"}},
        {"trimmed and case-insensitive", "  ACME ", {"i2", "i1", "i3"}},
        {"percent matches every interview of the user", "%", {"i4", "i2", "i1", "i3"}},
        {"underscore keeps its meaning", "C_ok", {"i4"}},
        {"nothing matches", "nobody", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = select_interview_list(db(), c.search, kUser);
        ASSERT_TRUE(rows.has_value()) << rows.error().text();
        Ids ids;
        for (const auto& row : *rows)
            ids.push_back(row.interview_id);
        EXPECT_EQ(ids, c.ids);
    }

    const auto rows = select_interview_list(db(), "acme", kUser).value();
    const InterviewListRow expected_i1{"i1",          std::string(kUser), "j1",          "technical",
                                       "remotevideo", std::nullopt,       "2024-03-01",  "Acme",
                                       "Engineer",    "2024-01-02",       "interviewing"};
    // Row 1 is i1, after i2. Comparing the whole row checks that the columns of the application
    // and the status land in the right fields.
    EXPECT_EQ(rows[1], expected_i1);
    // Row 2 is i3, whose application j2 has no status. It must stay in the list with an empty
    // text; a plain inner join to the statuses would drop it.
    EXPECT_EQ(rows[2].status, "") << "an application without status rows";
    EXPECT_EQ(rows[2].application_date, "");
}

TEST_F(Interviews, by_id_and_by_job_load_the_active_interviewers) {
    job("j1", "Acme", "Engineer");
    job("j2", "Beta", "Engineer");
    contact("c1");
    contact("c2");
    save(interview("i1", "j1", "2024-03-01", Ids{"c1", "c2"}, "technical"));
    save(interview("i2", "j1", "2024-03-01", Ids{}, "behavioral"));
    save(interview("i3", "j1", "2024-04-01"));
    save(interview("i4", "j2", "2024-05-01", Ids{"c1"}));
    // The link to c2 is only soft-deleted, so the loads below must filter it out and not just read
    // every link of i1.
    ASSERT_TRUE(interviewers::delete_interviewer(db(), kUser, "i1", "c2").has_value());

    auto one = select_interview_by_id(db(), "i1");
    ASSERT_TRUE(one.has_value()) << one.error().text();
    ASSERT_TRUE(one->has_value());
    EXPECT_EQ(**one, interview("i1", "j1", "2024-03-01", Ids{"c1"}, "technical"));
    // A loaded interview has a list even when nobody is linked, although i3 and i2 were saved
    // differently, one with no list and one with an empty list.
    EXPECT_EQ(select_interview_by_id(db(), "i2").value()->interviewer, Ids{}) << "present and empty, not absent";
    EXPECT_FALSE(select_interview_by_id(db(), "nope").value().has_value());

    auto of_job = select_interviews_by_job(db(), "j1", kUser);
    ASSERT_TRUE(of_job.has_value()) << of_job.error().text();
    Ids ids;
    for (const auto& i : *of_job)
        ids.push_back(i.interview_id);
    // i3 of 1 April leads; i2 and i1 share 1 March and follow by stage, "behavioral" before
    // "technical". The interview of j2 is not among them.
    EXPECT_EQ(ids, (Ids{"i3", "i2", "i1"})) << "newest date first, then stage";
    EXPECT_EQ((*of_job)[2].interviewer, Ids{"c1"});
    // Asking for the job as another user is no error, just an empty result.
    EXPECT_TRUE(select_interviews_by_job(db(), "j1", "user-2").value().empty()) << "another user's job";
}

TEST_F(Interviews, rows_read_rate_as_optional_text) {
    job("j1", "Acme", "Engineer");
    // Plain SQL puts in a NULL, an empty text and the number 5 as they are, to see how each one is
    // read back.
    for (const char* sql : {
             "INSERT INTO interview (interview_id, user_id, job_id, stage, location, rate, interview_date) "
             "VALUES ('null-rate', 'user-1', 'j1', 'case', 'remotevideo', NULL, '2024-01-01');",
             "INSERT INTO interview (interview_id, user_id, job_id, stage, location, rate, interview_date) "
             "VALUES ('empty-rate', 'user-1', 'j1', 'case', 'remotevideo', '', '2024-01-01');",
             "INSERT INTO interview (interview_id, user_id, job_id, stage, location, rate, interview_date) "
             "VALUES ('number-rate', 'user-1', 'j1', 'case', 'remotevideo', 5, '2024-01-01');",
         })
        ASSERT_TRUE(db().execute(sql).has_value()) << sql;

    // NULL and the empty text stay different after loading: the first is an absent rate, the
    // second a present but empty one.
    EXPECT_EQ(select_interview_by_id(db(), "null-rate").value()->rate, std::nullopt);
    EXPECT_EQ(select_interview_by_id(db(), "empty-rate").value()->rate, std::optional<std::string>(""));
    EXPECT_EQ(select_interview_by_id(db(), "number-rate").value()->rate, std::optional<std::string>("5"))
        << "the column's text affinity stores it as text";
}

TEST_F(Interviews, save_inserts_then_updates_and_counts_every_row_written) {
    job("j1", "Acme", "Engineer");
    contact("c1");
    contact("c2");

    // Of the four entries "" and "None" name no contact, which leaves 1 interview + 2 links = 3.
    EXPECT_EQ(save(interview("i1", "j1", "2024-03-01", Ids{"c1", "", "None", "c2"})), 3U)
        << "the interview and two links; rows without a contact are skipped";
    auto changed = interview("i1", "j1", "2024-03-02", Ids{"c1", "c2"}, "panel");
    changed.rate = "fair";
    // Links that are already stored count again, because each one is written anew: 1 + 2 = 3, the
    // same as for the first save.
    EXPECT_EQ(save(changed), 3U) << "one UPDATE of the interview, one of each link";
    EXPECT_EQ(select_interview_by_id(db(), "i1").value().value(), changed);
    // Only the update stamps this column, so a count of 1 shows that the second save changed the
    // stored row.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM interview WHERE update_timestamp IS NOT NULL;"), 1);
    // The count is 1 for the interview alone, and the next check shows both links still active.
    EXPECT_EQ(save(interview("i1", "j1", "2024-03-02")), 1U) << "an absent list leaves the links alone";
    EXPECT_EQ(active_interviewers("i1"), (Ids{"c1", "c2"}));
}

TEST_F(Interviews, save_makes_the_stored_interviewers_those_of_the_list) {
    job("j1", "Acme", "Engineer");
    contact("a");
    contact("b");
    save(interview("i1", "j1", "2024-03-01", Ids{"a"}));

    // The picker of A was changed to B: A must not come back on the next load.
    EXPECT_EQ(save(interview("i1", "j1", "2024-03-01", Ids{"b"})), 3U) << "interview, link B, soft-deleted A";
    EXPECT_EQ(active_interviewers("i1"), Ids{"b"});
    // The link to A stays as a row with its deletion time set, and its cleared sync time marks the
    // removal as still to be synced.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM interviewer WHERE interviewer_id = 'a' AND delete_timestamp IS NOT "
                    "NULL AND sync_timestamp IS NULL;"),
              1);

    // Picked again: the soft-deleted link is active once more, not a second row.
    save(interview("i1", "j1", "2024-03-01", Ids{"b", "a"}));
    // The list was given as b, a; the links come back sorted by id and not in the order they were
    // picked.
    EXPECT_EQ(active_interviewers("i1"), (Ids{"a", "b"}));
    // One row each for a and b, after a was linked, removed and linked again.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM interviewer;"), 2);

    // Unlike an absent list, an empty one is compared with the stored links, and so removes both.
    save(interview("i1", "j1", "2024-03-01", Ids{}));
    EXPECT_EQ(active_interviewers("i1"), Ids{}) << "an empty list removes them all";
}

TEST_F(Interviews, what_a_save_refuses) {
    job("j1", "Acme", "Engineer");
    save(interview("i1", "j1", "2024-03-01"));

    // An unknown job is a success with 0 rows and not an error, so a caller has to look at the
    // count to know whether the interview was stored.
    auto unsaved_job = upsert_interview(db(), kUser, interview("i2", "no-such-job", "2024-03-01"));
    ASSERT_TRUE(unsaved_job.has_value()) << unsaved_job.error().text();
    EXPECT_EQ(*unsaved_job, 0U) << "nothing written while the job is not stored";

    struct Case {
        const char* name;
        std::string user;
        Interview interview;
    };
    // In the first case the record itself names user-1 and only the argument is user-2: the
    // argument decides whose row may be written. The second has a new id, so an accepted save
    // would add a row. The third has a valid user and job and fails only at its link.
    const Case cases[] = {
        {"another user's interview is not updated", "user-2", interview("i1", "j1", "2030-01-01")},
        {"no signed-in user", "", interview("i3", "j1", "2030-01-01")},
        {"a contact that is not stored", std::string(kUser), interview("i1", "j1", "2030-01-01", Ids{"ghost"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(upsert_interview(db(), c.user, c.interview).has_value());
    }
    // Neither i2 nor i3 left a row; i1 is the only interview.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM interview;"), 1);
    // i1 has the new date although its save returned an error. An error therefore does not mean
    // that nothing was written, and a caller that needs all or nothing has to open a transaction
    // around the save.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM interview WHERE interview_date = '2030-01-01' AND user_id = 'user-1';"),
              1)
        << "the unknown contact fails after its interview was written: no transaction";
}

}  // namespace
}  // namespace dot::orm::interviews
