/*
 * Checks the links between interviews and contacts: saving, listing, soft deletion and restoring,
 * and the text form of a link. The first test runs as one sequence on a database opened with the
 * program's own scripts, each step building on the rows left by the one before. The second needs
 * no database.
 */
#include "dot/orm/interviewers_table.hpp"

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"

namespace dot::orm::interviewers {
namespace {

using Ids = std::vector<std::string>;

TEST(Interviewers, removal_soft_deletes_one_link_and_saving_it_again_restores_it) {
    test_support::TemporaryFolder temp;
    auto db =
        qm_dbutils::SQLiteAdapter::open(database::kJobAppsDbName, temp.path().string(), database::db_scripts_provider())
            .value();
    // Application first, then interviews, then contacts: the links saved next refer to stored
    // interviews and contacts, and one to an unknown contact is refused at the end.
    for (const char* sql : {
             "INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j', 'u', 'c', 't', '');",
             "INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES "
             "('i1', 'u', 'j', 'case', 'remotevideo', '2024-01-01'), ('i2', 'u', 'j', 'case', 'remotevideo', '');",
             "INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('a', 'u', 'A'), ('b', 'u', 'B');",
         })
        ASSERT_TRUE(db.execute(sql).has_value()) << sql;
    // The first element gives the type, and the other braces are read as the same pair.
    for (const auto& [interview, contact] : {std::pair{"i1", "a"}, {"i1", "b"}, {"i2", "a"}})
        ASSERT_EQ(upsert_interviewer(db, interview, contact).value(), 1U);

    EXPECT_EQ(select_interviewers_by_interview(db, "i1").value(), (Ids{"a", "b"}));
    EXPECT_EQ(delete_interviewer(db, "u", "i1", "a").value(), 1U);
    // Two outcomes to keep apart: a link that does not exist gives a count of 0, while an
    // interview that is not the given user's gives an error.
    EXPECT_EQ(delete_interviewer(db, "u", "i1", "").value(), 0U) << "a row never saved is no error";
    EXPECT_FALSE(delete_interviewer(db, "someone-else", "i1", "b").has_value()) << "not that user's interview";
    EXPECT_EQ(select_interviewers_by_interview(db, "i1").value(), Ids{"b"});
    EXPECT_EQ(select_interviewers_by_interview(db, "i2").value(), Ids{"a"}) << "other interviews keep theirs";
    EXPECT_EQ(select_interviewers_by_interview(db, "none").value(), Ids{});

    // Read by plain SQL, as the listing leaves deleted links out. The row is still there, with a
    // deletion time and with its sync time cleared.
    const auto row = db.fetch_optional(
                           "SELECT delete_timestamp, sync_timestamp FROM interviewer WHERE "
                           "interview_id = 'i1' AND interviewer_id = 'a';")
                         .value()
                         .value();
    const std::string deleted_at = row.get<std::string>("delete_timestamp").value();
    // The date, such as 2024-01-01, fills positions 0 to 9, so the "T" before the time stands at
    // 10.
    EXPECT_EQ(deleted_at.find('T'), 10U) << deleted_at;
    EXPECT_TRUE(deleted_at.ends_with("+00:00")) << deleted_at;
    EXPECT_EQ(row.get<std::optional<std::string>>("sync_timestamp").value(), std::nullopt);

    // Saving the same pair again makes the link active; the list is back to both contacts, in
    // order of id.
    EXPECT_EQ(upsert_interviewer(db, "i1", "a").value(), 1U);
    EXPECT_EQ(select_interviewers_by_interview(db, "i1").value(), (Ids{"a", "b"}));
    EXPECT_FALSE(upsert_interviewer(db, "i1", "ghost").has_value()) << "a contact that is not stored";
}

TEST(Interviewers, diagnostic_form_quotes_and_escapes) {
    // The input holds a real line break and a single backslash. The output has a backslash and an
    // "n" for the one and two backslashes for the other, so the form stays on one line.
    EXPECT_EQ(diagnostic_form(Interviewer{"i\n1", "c\\1"}),
              "Interviewer { interview_id: \"i\\n1\", interviewer_id: \"c\\\\1\" }");
    // Other control characters as their code point, without leading zeros.
    EXPECT_EQ(diagnostic_form(Interviewer{"\x01\x1f", "\x7f"}),
              "Interviewer { interview_id: \"\\u{1}\\u{1f}\", interviewer_id: \"\\u{7f}\" }");
}

}  // namespace
}  // namespace dot::orm::interviewers
