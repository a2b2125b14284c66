// The statement texts each table's calls run, word for word: the connection's prepare cache is keyed by text, and
// log lines quote them. SQLite's own list of the statements prepared on the connection shows them.

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dot/database/db_script_collector.hpp"
#include "dot/database/init_db.hpp"
#include "dot/orm/contact_info_table.hpp"
#include "dot/orm/contacts_table.hpp"
#include "dot/orm/interviewers_table.hpp"
#include "dot/orm/interviews_table.hpp"
#include "dot/orm/job_application_table.hpp"
#include "dot/orm/job_history_table.hpp"
#include "dot/orm/raw_job_application_table.hpp"
#include "dot/orm/website_links_table.hpp"

namespace dot::orm {
namespace {

using qm_dbutils::SQLiteAdapter;

// Every call of the case is expected to succeed.
template <typename T>
void ok(const base::Result<T>& done) {
    // A failed ASSERT_TRUE returns only from this helper, so the calls after it still run and
    // report their own failures. The error text is read only when the check fails, since a
    // successful result has no error to give.
    ASSERT_TRUE(done.has_value()) << done.error().text();
}

// The texts of the statements the connection keeps prepared. A test runs on one thread, so the pool lends its
// one connection to every call.
std::vector<std::string> prepared(const SQLiteAdapter& db) {
    // A text is listed only while its statement is still prepared, so this has to be called after
    // the calls under test and on the same open database. A statement the connection had already
    // let go of would be missing here, even though it ran.
    std::vector<std::string> texts;
    // The query on sqlite_stmt is itself a prepared statement, so its own text can turn up in the
    // result. That does no harm, because the test looks for the expected texts and does not
    // compare the whole list.
    for (const auto& row : db.fetch_all("SELECT sql FROM sqlite_stmt;").value())
        texts.push_back(row.get<std::string>("sql").value());
    // The texts come back in whatever order SQLite lists them, not in the order the calls ran, so
    // no check may depend on position.
    return texts;
}

// Each record here is saved twice with the same key: the first save meets an empty table, the
// second a stored row. That gives the INSERT and the UPDATE of every table a reason to run. Reads
// and deletes are called as well, so that their texts are on the connection when the test asks for
// them.
void profile_calls(const SQLiteAdapter& db) {
    // The values are positional and follow the column order of the contact_info SELECT below, from
    // user_id to email. The empty strings hold the places of middle_name, street and region;
    // leaving one out would shift every later value into the wrong field.
    contact_info::ContactInfo info{"u1", "Ada", "",   "Lovelace", "",         "10001",          "New York",
                                   "NY", "",    "US", "cell",     "555-0100", "ada@example.com"};
    ok(contact_info::select_contact_info(db, "u1"));
    ok(contact_info::save_contact_info(db, info));
    ok(contact_info::save_contact_info(db, info));

    // Also positional: job, user, title, company, city, state, start, end, responsibilities. The
    // end date is an empty string while the responsibilities are absent, two different ways for a
    // value to be missing.
    const job_history::JobHistory entry{"j1", "u1", "Engineer", "Acme", "Austin", "TX", "2021-05", "", std::nullopt};
    ok(job_history::select_job_history(db, "u1"));
    ok(job_history::save_job_history(db, entry));
    ok(job_history::save_job_history(db, entry));
    // The row saved above is still there to delete. The expected text for this table is a real
    // DELETE, unlike links, where a delete is an UPDATE that sets delete_timestamp.
    ok(job_history::delete_job_history(db, "u1", "j1"));

    // The second save of this link reaches the UPDATE because the key of user and page is already
    // stored. That statement also sets delete_timestamp, so a save after a delete makes the link
    // visible again.
    const website_links::WebsiteLink link{"u1", "github", "https://github.com/ada"};
    ok(website_links::select_website_links(db, "u1"));
    ok(website_links::save_website_link(db, link));
    ok(website_links::save_website_link(db, link));
    ok(website_links::delete_website_link(db, "u1", "github"));
}

// The order matters to the data: contacts c1 and c2 and job j1 are stored before interview i1,
// which names all three, and the lists run last, when there are rows to join. As in the profile
// calls, a repeated save of one key covers both the insert and the update.
void job_search_calls(const SQLiteAdapter& db) {
    const contacts::Contact contact{"c1", "u1", "Ann", "Acme", "Recruiter", "ann@acme.io", "555-0101"};
    ok(contacts::upsert_contact(db, contact));
    ok(contacts::upsert_contact(db, contact));
    // This second contact is needed further down, where the interview starts with two interviewers
    // and then loses one.
    ok(contacts::upsert_contact(db, {"c2", "u1", "Bob", "", "", "", ""}));
    ok(contacts::select_contacts_by_pattern(db, "ann", "u1"));
    // The limit changes the text and not just a value, so both forms are called. Without it the
    // contact list reads NOT INDEXED and has no LIMIT; with 50 it reads INDEXED BY
    // contact_contact_name_contact_company and ends in "LIMIT ?". The number 50 is bound, so any
    // other limit that takes this form would share the same text.
    ok(contacts::select_contacts_by_pattern(db, "ann", "u1", 50));
    ok(contacts::get_contact_by_id(db, "c1"));

    // Only the named fields are set here; the others keep their defaults. The status is assigned
    // separately so that it can differ between the two saves.
    job_application::JobApplication job{.job_id = "j1", .user_id = "u1", .company = "Acme", .title = "Engineer"};
    job.status = "applied";
    ok(job_application::upsert_job_application(db, job, "posting"));
    // The second save brings a new status along with a new posting text. The expected statements
    // for job_status hold an INSERT and no UPDATE, so a status is added as a row of its own, and
    // the reads pick the newest by status_timestamp. The raw posting has an UPDATE instead.
    job.status = "interviewing";
    ok(job_application::upsert_job_application(db, job, "posting again"));
    ok(raw_job_application::select_raw_job_application(db, "j1"));

    // Positional again, in the column order of the interview SELECT, with the interviewers last.
    // The absent value is the rate. The interviewers are given as contact ids and are stored in
    // the interviewer table, one row for each pair of interview and contact.
    interviews::Interview interview{"i1",          "u1",         "j1",         "technical",
                                    "remotevideo", std::nullopt, "2024-03-01", std::vector<std::string>{"c1", "c2"}};
    ok(interviews::upsert_interview(db, "u1", interview));
    // Going from c1 and c2 to c1 alone leaves c2 stored but no longer named. The expected
    // statements for interviewer include an UPDATE that sets delete_timestamp and no DELETE, so a
    // dropped interviewer stays as a marked row.
    interview.interviewer = std::vector<std::string>{"c1"};
    ok(interviews::upsert_interview(db, "u1", interview));
    ok(interviews::select_interview_by_id(db, "i1"));
    ok(interviews::select_interviews_by_job(db, "j1", "u1"));

    // Each list is asked for twice, whole and with a limit, because the two forms have different
    // texts, as with the contacts.
    ok(job_application::select_job_applications_by_pattern(db, "acme", "u1"));
    ok(job_application::select_job_applications_by_pattern(db, "acme", "u1", 50));
    // The text by id selects s.status as it is, while the job lists wrap it in IFNULL with
    // "pending". A job with no status row therefore reads as NULL here and as "pending" in the
    // lists.
    ok(job_application::select_job_application_by_id(db, "j1"));
    ok(interviews::select_interview_list(db, "acme", "u1"));
    ok(interviews::select_interview_list(db, "acme", "u1", 50));
}

// One database with the calls to make on it and the texts those calls must leave prepared. The
// label in tables serves only to name the case in a failure message. A new statement needs a call
// that runs it as well as its text, or the check fails.
struct Case {
    const char* tables;
    std::string_view database;
    std::function<void(const SQLiteAdapter&)> calls;
    // The views point at string literals, which last for the whole program, so nothing has to own
    // them.
    std::vector<std::string_view> statements;
};

TEST(StatementTexts, each_table_runs_its_statements_word_for_word) {
    // There is one case per database, since the two sets of tables come from different schema
    // scripts. Adjacent literals join into one string, so where a source line breaks is free, but
    // each space and \n inside the quotes counts. Nulls are bound too: "delete_timestamp IS ?"
    // works with a bound null, where "= ?" would match no row.
    const Case cases[] = {
        {"contact_info, job_history and links",
         database::kUserDbName,
         profile_calls,
         {
             "SELECT user_id, first_name, middle_name, last_names, street, postal_code, city, state, region, country, "
             "phone_type, phone_number, email FROM contact_info WHERE user_id = ? LIMIT 1;",
             "INSERT INTO contact_info (user_id, first_name, middle_name, last_names, street, postal_code, city, "
             "state, region, country, phone_type, phone_number, email) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?);",
             "UPDATE contact_info SET first_name = ?, middle_name = ?, last_names = ?, street = ?, postal_code = ?, "
             "city = ?, state = ?, region = ?, country = ?, phone_type = ?, phone_number = ?, email = ?, "
             "update_timestamp = ?, sync_timestamp = ? WHERE user_id = ?;",

             "SELECT job_id, user_id, job_title, company, city, state, ini_date, end_date, responsibilities FROM "
             "job_history WHERE user_id = ? AND delete_timestamp IS ? order by ini_date DESC, end_date DESC, company "
             "ASC, job_title ASC;",
             "INSERT INTO job_history (job_id, user_id, job_title, company, city, state, ini_date, end_date, "
             "responsibilities) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);",
             "UPDATE job_history SET job_title = ?, company = ?, city = ?, state = ?, ini_date = ?, end_date = ?, "
             "responsibilities = ?, update_timestamp = ?, sync_timestamp = ?, delete_timestamp = ? WHERE job_id = ? "
             "AND user_id = ?;",
             "SELECT 1 FROM job_history WHERE job_id = ? AND user_id <> ? LIMIT 1;",
             "DELETE FROM job_history WHERE job_id = ? AND user_id = ?;",

             "SELECT user_id, page_id, page_url FROM links WHERE user_id = ? AND delete_timestamp IS ? ORDER BY "
             "page_id;",
             "INSERT INTO links (user_id, page_id, page_url) VALUES (?, ?, ?);",
             "UPDATE links SET page_url = ?, update_timestamp = ?, sync_timestamp = ?, delete_timestamp = ? WHERE "
             "user_id = ? AND page_id = ?;",
             "UPDATE links SET delete_timestamp = ? WHERE user_id = ? AND page_id = ?;",
         }},
        {"contact, job_application, job_status, raw_job_application, interview and interviewer",
         database::kJobAppsDbName,
         job_search_calls,
         {
             "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, contact_phone "
             "\nFROM contact NOT INDEXED \nWHERE (contact_name LIKE ? OR contact_company LIKE ? OR contact_title LIKE "
             "? OR contact_email LIKE ?)\nAND user_id = ?\norder by contact_name, contact_company, contact_title, "
             "contact_email",
             "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, contact_phone "
             "\nFROM contact INDEXED BY contact_contact_name_contact_company \nWHERE (contact_name LIKE ? OR "
             "contact_company LIKE ? OR contact_title LIKE ? OR contact_email LIKE ?)\nAND user_id = ?\norder by "
             "contact_name, contact_company, contact_title, contact_email\nLIMIT ?",
             "SELECT contact_id, user_id, contact_name, contact_company, contact_title, contact_email, contact_phone "
             "FROM contact WHERE contact_id = ? LIMIT 1;",
             "INSERT INTO contact (contact_id, user_id, contact_name, contact_company, contact_title, contact_email, "
             "contact_phone) VALUES (?, ?, ?, ?, ?, ?, ?);",
             "UPDATE contact SET contact_name = ?, contact_company = ?, contact_title = ?, contact_email = ?, "
             "contact_phone = ?, update_timestamp = ?, sync_timestamp = ? WHERE contact_id = ? AND user_id = ?;",

             "INSERT INTO job_application (job_id, user_id, company, title, application_date, contact_id, "
             "referrer_id, job_link, requested_salary, resume_link) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
             "UPDATE job_application SET user_id = ?, company = ?, title = ?, application_date = ?, contact_id = ?, "
             "referrer_id = ?, job_link = ?, requested_salary = ?, resume_link = ?, update_timestamp = ?, "
             "sync_timestamp = ? WHERE job_id = ? AND (user_id = ? OR user_id IS NULL);",
             "INSERT INTO job_status (job_id, status, status_timestamp) VALUES (?, ?, ?);",
             "INSERT INTO raw_job_application (job_id, user_id, raw_job) VALUES (?, ?, ?);",
             "UPDATE raw_job_application SET user_id = ?, raw_job = ? WHERE job_id = ? AND (user_id = ? OR user_id "
             "IS NULL);",
             "SELECT 1, raw_job FROM raw_job_application WHERE job_id = ? LIMIT 1;",

             "SELECT 1 FROM job_application WHERE job_id = ? LIMIT 1;",
             "INSERT INTO interview (interview_id, user_id, job_id, stage, location, rate, interview_date) VALUES (?, "
             "?, ?, ?, ?, ?, ?);",
             "UPDATE interview SET job_id = ?, stage = ?, location = ?, rate = ?, interview_date = ?, "
             "update_timestamp = ?, sync_timestamp = ? WHERE interview_id = ? AND user_id = ?;",
             "SELECT interview_id, user_id, job_id, stage, location, rate, interview_date FROM interview WHERE "
             "interview_id = ? LIMIT 1;",
             "SELECT interview_id, user_id, job_id, stage, location, rate, interview_date FROM interview WHERE job_id "
             "= ? AND user_id = ? ORDER BY interview_date DESC, stage, location;",
             "SELECT interview_id, interviewer_id FROM interviewer WHERE interview_id = ? AND delete_timestamp IS ?;",
             "INSERT INTO interviewer (interview_id, interviewer_id) VALUES (?, ?);",
             "UPDATE interviewer SET delete_timestamp = ?, sync_timestamp = ? WHERE interview_id = ? AND "
             "interviewer_id = ?;",
             "SELECT 1 FROM interview WHERE interview_id = ? AND user_id <> ? LIMIT 1;",

             // Departures from the quoted texts of the lists and of the by-id statement: the newest status comes
             // from a join through the index on (job_id, status_timestamp DESC), not from a common table expression
             // numbering the rows (the rows are the same); the whole list reads its table NOT INDEXED, and its
             // first rows read it INDEXED BY the list's index and end in "LIMIT ?".
             "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
             "a.job_link, a.requested_salary, a.resume_link, IFNULL(s.status,\"pending\") as status\nFROM "
             "job_application a NOT INDEXED LEFT JOIN job_status s ON s.rowid = (SELECT rowid FROM job_status WHERE "
             "job_id = a.job_id ORDER BY status_timestamp DESC, rowid LIMIT 1)\nWHERE (a.company LIKE ? OR a.title "
             "LIKE ? OR a.job_link LIKE ?) AND (a.user_id is NULL or a.user_id = ?)\norder by a.company, a.title, "
             "s.status, a.application_date, a.job_link;",
             "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
             "a.job_link, a.requested_salary, a.resume_link, IFNULL(s.status,\"pending\") as status\nFROM "
             "job_application a INDEXED BY job_application_company_title LEFT JOIN job_status s ON s.rowid = (SELECT "
             "rowid FROM job_status WHERE job_id = a.job_id ORDER BY status_timestamp DESC, rowid LIMIT 1)\nWHERE "
             "(a.company LIKE ? OR a.title LIKE ? OR a.job_link LIKE ?) AND (a.user_id is NULL or a.user_id = "
             "?)\norder "
             "by a.company, a.title, s.status, a.application_date, a.job_link\nLIMIT ?;",
             "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
             "a.job_link, a.requested_salary, a.resume_link, s.status\nFROM job_application a LEFT JOIN job_status s "
             "ON s.rowid = (SELECT rowid FROM job_status WHERE job_id = a.job_id ORDER BY status_timestamp DESC, rowid "
             "LIMIT 1)\nWHERE a.job_id = ? LIMIT 1;",
             "SELECT i.interview_id, i.user_id, i.job_id, i.stage, i.location, i.rate, i.interview_date, j.company, "
             "j.title, j.application_date, s.status\nFROM interview i NOT INDEXED INNER JOIN job_application j "
             "\nON i.job_id = j.job_id\nLEFT JOIN job_status s ON s.rowid = (SELECT rowid FROM job_status WHERE job_id "
             "= j.job_id ORDER BY status_timestamp DESC, rowid LIMIT 1)\nWHERE(j.company LIKE ? OR j.title LIKE ?) "
             "\nAND (i.user_id is NULL or i.user_id = ?)\norder by i.interview_date DESC, j.company, j.title, "
             "j.application_date, i.stage, i.location;",
             "SELECT i.interview_id, i.user_id, i.job_id, i.stage, i.location, i.rate, i.interview_date, j.company, "
             "j.title, j.application_date, s.status\nFROM interview i INDEXED BY interview_interview_date INNER JOIN "
             "job_application j \nON i.job_id = j.job_id\nLEFT JOIN job_status s ON s.rowid = (SELECT rowid FROM "
             "job_status WHERE job_id = j.job_id ORDER BY status_timestamp DESC, rowid LIMIT 1)\nWHERE(j.company LIKE "
             "? OR j.title LIKE ?) \nAND (i.user_id is NULL or i.user_id = ?)\norder by i.interview_date DESC, "
             "j.company, j.title, j.application_date, i.stage, i.location\nLIMIT ?;",
             // Departure from the quoted text: ", rowid" orders rows of one timestamp as the joins above do.
             "SELECT status FROM job_status where job_id = ? ORDER BY status_timestamp DESC, rowid LIMIT 1;",
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tables);
        // Each case gets a new folder and so starts with empty tables, which the first saves rely
        // on to insert. Being declared before db, the folder is also destroyed after it, once the
        // connection is gone.
        test_support::TemporaryFolder temp;
        const auto db = SQLiteAdapter::open(c.database, temp.path().string(), database::db_scripts_provider());
        // This ASSERT sits in the test body, so a database that fails to open ends the whole test,
        // including the cases still to come.
        ASSERT_TRUE(db.has_value()) << db.error().text();
        c.calls(db.value());
        // Taken while db is still open and after every call of the case, because the list belongs
        // to the live connection.
        const std::vector<std::string> texts = prepared(db.value());
        // Each text must equal one prepared statement in full; a part of a longer one does not
        // count. Extra statements on the connection go unnoticed, so this finds a changed or lost
        // text but not an added one. EXPECT lets the loop go on, so one run reports all the texts
        // that are missing.
        for (const std::string_view statement : c.statements)
            EXPECT_THAT(texts, testing::Contains(std::string(statement)));
    }
}

}  // namespace
}  // namespace dot::orm
