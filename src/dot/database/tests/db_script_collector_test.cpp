/*
 * Checks the schema scripts by running them on real SQLite databases in temporary folders and
 * reading the result back. Structure is compared as text: a query turns each column, reference,
 * table or index into one line, and small helpers build the expected lines in the same format.
 * Behaviour is checked by running statements and comparing the error code of the last one. Further
 * tests upgrade a database from each earlier version and look at the default timestamps. The
 * expected lists are written out by hand, so a change to a script needs the matching change here.
 */
#include "dot/database/db_script_collector.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "dot/database/init_db.hpp"
#include "qm_dbutils/sqlite_adapter.hpp"
#include "test_support/temporary_folder.hpp"

namespace dot::database {
namespace {

using qm_dbutils::SQLiteAdapter;
using testing::ElementsAreArray;
using testing::MatchesRegex;
using testing::UnorderedElementsAreArray;

// Opens the named database with the program's own scripts, so a new file ends at the newest
// version. The folder belongs to the caller and has to outlive the adapter.
SQLiteAdapter open_db(std::string_view name, const test_support::TemporaryFolder& temp) {
    auto db = SQLiteAdapter::open(name, temp.path().string(), db_scripts_provider());
    // The ASSERT macros return without a value and cannot be used in a function that returns one,
    // so the error text is recorded this way.
    if (db.is_error())
        ADD_FAILURE() << db.error().text();
    return std::move(db).value();
}

// Runs a query that has one parameter and yields a text column named "line", and returns those
// texts in the query's order. The third argument is whatever the parameter stands for: mostly a
// table name, but also a schema name or a job id.
std::vector<std::string> lines(const SQLiteAdapter& db, const std::string& query, const std::string& table) {
    const auto rows = db.fetch_all(query, {table});
    std::vector<std::string> out;
    for (const qm_dbutils::Row& row : rows.value())
        out.push_back(row.get<std::string>("line").value());
    return out;
}

// Each column as SQLite reports it: name, declared type, NOT NULL, default text and place in the primary key.
std::vector<std::string> table_info(const SQLiteAdapter& db, const std::string& table) {
    return lines(db,
                 "SELECT name || '|' || type || '|' || \"notnull\" || '|' || ifnull(dflt_value, '-') || '|' || pk "
                 "AS line FROM pragma_table_info(?) ORDER BY cid;",
                 table);
}

// Each reference: column, table and column referred to, ON UPDATE, ON DELETE and MATCH.
std::vector<std::string> foreign_keys(const SQLiteAdapter& db, const std::string& table) {
    // The quoted names are SQL keywords and would not parse as plain column names. Sorting by the
    // referring column gives an order that does not depend on how SQLite numbers the keys, so
    // expected references must be sorted the same way: interview_id comes before interviewer_id,
    // as "_" sorts before "e".
    return lines(db,
                 "SELECT \"from\" || '>' || \"table\" || '.' || \"to\" || '|' || on_update || '|' || on_delete || "
                 "'|' || \"match\" AS line FROM pragma_foreign_key_list(?) ORDER BY \"from\";",
                 table);
}

// Every table of the database, with 1 for a WITHOUT ROWID table.
std::vector<std::string> tables(const SQLiteAdapter& db) {
    // The parameter is the schema name here: "main" leaves out temporary tables, and the name
    // filter leaves out SQLite's own tables.
    return lines(db,
                 "SELECT name || '|' || wr AS line FROM pragma_table_list WHERE schema = ? AND type = 'table' "
                 "AND name NOT LIKE 'sqlite_%' ORDER BY name;",
                 "main");
}

// Builds an expected line in the format of table_info. The defaults describe a column with no
// default value and outside the primary key; pk is the place within the key, counted from 1.
// column("job_id", "TEXT", true, "-", 1) gives "job_id|TEXT|1|-|1".
std::string column(const char* name, const char* type, bool not_null, const char* fallback = "-", int pk = 0) {
    return std::string(name) + "|" + type + "|" + (not_null ? "1" : "0") + "|" + fallback + "|" + std::to_string(pk);
}

// The default's text as SQLite reports it, without the outer parentheses that the schema writes
// around the expression.
constexpr const char* kJobsNow = "STRFTIME('%Y-%m-%d %H:%M:%f', 'NOW')";
// The profile tables use this keyword instead, which gives whole seconds.
constexpr const char* kProfileNow = "CURRENT_TIMESTAMP";

// Builds an expected line in the format of foreign_keys. The schema writes no ON UPDATE, ON DELETE
// or MATCH clause, and SQLite reports that as NO ACTION twice and NONE.
std::string reference(const char* from, const char* target) {
    return std::string(from) + ">" + target + "|NO ACTION|NO ACTION|NONE";
}

// What one table is expected to look like, with columns in the order of the CREATE TABLE
// statement.
struct TableCase {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::string> references;  // ordered by column
};

// Compares each listed table in detail, then the set of all tables, so a table added to the schema
// without a case here fails the test too.
void expect_tables(const SQLiteAdapter& db, const std::vector<TableCase>& cases) {
    // The version table is in none of the schema scripts; opening the database creates it. It is
    // the one table expected as WITHOUT ROWID, so the cases below all get 0.
    std::vector<std::string> expected_tables{"db_version_ctrl|1"};
    for (const TableCase& c : cases) {
        // Names the table in a failure message, as the comparisons below are shared by all cases.
        SCOPED_TRACE(c.table);
        EXPECT_THAT(table_info(db, c.table), ElementsAreArray(c.columns));
        EXPECT_THAT(foreign_keys(db, c.table), ElementsAreArray(c.references));
        expected_tables.push_back(c.table + "|0");
    }
    EXPECT_THAT(tables(db), UnorderedElementsAreArray(expected_tables));
}

// Runs the statements in order; all but the last must succeed, the last must end with `code` (0: succeed).
void expect_outcome(const SQLiteAdapter& db, const std::vector<std::string>& statements, int code) {
    // Stops before the last statement; with a single statement there is no setup and the loop does
    // not run.
    for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
        auto setup = db.execute(statements[i]);
        // A failed assertion leaves this helper, so the last statement is not tried on a
        // half-prepared database. The calling test itself goes on.
        ASSERT_TRUE(setup.has_value()) << statements[i] << ": " << setup.error().text();
    }
    auto last = db.execute(statements.back());
    // The codes compared are SQLite's extended ones, which tell a foreign key from a NOT NULL or a
    // primary key violation; the plain constraint code would let a case pass for the wrong reason.
    EXPECT_EQ(last.is_error() ? last.error().code() : 0, code) << statements.back();
}

// Covers the tables of the first job-search script; the later scripts add indexes only, which have
// their own test below.
TEST(DbScriptCollector, job_search_schema_has_every_table_and_column) {
    test_support::TemporaryFolder temp;
    const SQLiteAdapter db = open_db(kJobAppsDbName, temp);
    // A nullable text column without a default; the next helper is the same with NOT NULL. Key
    // columns and those with a default are spelled out with column().
    const auto text = [](const char* name) { return column(name, "TEXT", false); };
    const auto required = [](const char* name) { return column(name, "TEXT", true); };
    const auto inserted = column("insert_timestamp", "TEXT", true, kJobsNow);
    expect_tables(
        db,
        {
            {"contact",
             {column("contact_id", "TEXT", true, "-", 1), required("user_id"), required("contact_name"),
              text("contact_company"), text("contact_title"), text("contact_email"), text("contact_phone"), inserted,
              text("update_timestamp"), text("sync_timestamp")},
             {}},
            {"job_application",
             {column("job_id", "TEXT", true, "-", 1), text("user_id"), required("company"), required("title"),
              text("application_date"), text("contact_id"), text("referrer_id"), required("job_link"),
              column("requested_salary", "REAL", false), text("resume_link"), inserted, text("update_timestamp"),
              text("sync_timestamp")},
             {reference("contact_id", "contact.contact_id"), reference("referrer_id", "contact.contact_id")}},
            {"raw_job_application", {column("job_id", "TEXT", true, "-", 1), text("user_id"), text("raw_job")}, {}},
            {"job_status",
             {required("job_id"), required("status"), column("status_timestamp", "TEXT", true, kJobsNow),
              text("sync_timestamp")},
             {reference("job_id", "job_application.job_id")}},
            {"interview",
             {column("interview_id", "TEXT", true, "-", 1), required("user_id"), required("job_id"), required("stage"),
              required("location"), text("rate"), required("interview_date"), inserted, text("update_timestamp"),
              text("sync_timestamp")},
             {reference("job_id", "job_application.job_id")}},
            {"interviewer",
             {column("interview_id", "TEXT", true, "-", 1), column("interviewer_id", "TEXT", true, "-", 2), inserted,
              text("sync_timestamp"), text("delete_timestamp")},
             {reference("interview_id", "interview.interview_id"), reference("interviewer_id", "contact.contact_id")}},
        });
}

// Each index the schema made on the table with its columns in order, e.g. "name:job_id,status_timestamp DESC".
std::vector<std::string> indexes(const SQLiteAdapter& db, const std::string& table) {
    return lines(db,
                 "SELECT l.name || ':' || (SELECT group_concat(name, ',') FROM (SELECT name || IIF(\"desc\", ' DESC', "
                 "'') AS name FROM pragma_index_xinfo(l.name) WHERE key = 1 ORDER BY seqno)) AS line "
                 "FROM pragma_index_list(?) AS l WHERE l.origin = 'c' ORDER BY l.name;",
                 table);
}

// Reads the version that opening the database recorded. The row is dereferenced without a check,
// so the database must have been opened through the adapter.
std::int64_t stored_version(const SQLiteAdapter& db) {
    return db.fetch_optional("SELECT current_version FROM db_version_ctrl;")
        .value()
        ->get<std::int64_t>("current_version")
        .value();
}

// The job-search schema's indexes, table by table.
const std::vector<std::pair<std::string, std::vector<std::string>>> kJobSearchIndexes = {
    {"job_status", {"job_status_job_id_status_timestamp:job_id,status_timestamp DESC"}},
    {"job_application", {"job_application_company_title:company,title"}},
    {"interview", {"interview_interview_date:interview_date DESC"}},
    {"contact", {"contact_contact_name_contact_company:contact_name,contact_company"}},
};

TEST(DbScriptCollector, job_search_schema_indexes_the_status_history_by_job_and_time_and_each_list_by_its_order) {
    test_support::TemporaryFolder temp;
    const SQLiteAdapter db = open_db(kJobAppsDbName, temp);
    for (const auto& [table, expected] : kJobSearchIndexes)
        EXPECT_THAT(indexes(db, table), ElementsAreArray(expected)) << table;
    // Each script raises the version by one, so a fully built database stores the number of
    // scripts: three scripts, version 3.
    EXPECT_EQ(stored_version(db), static_cast<std::int64_t>(job_apps_db_scripts().size()));
}

// Builds a database with only the first scripts, adds rows, then opens it again with all of them,
// as happens when a newer program meets an existing file.
TEST(DbScriptCollector, a_job_search_database_of_an_earlier_version_upgrades_and_keeps_its_rows) {
    // With three scripts this tries versions 1 and 2. A script added later brings one more
    // starting version into the loop by itself.
    for (std::size_t version = 1; version < job_apps_db_scripts().size(); ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        test_support::TemporaryFolder temp;
        {
            // The old adapter lives in this inner block, so it is destroyed before the same file
            // is opened for the upgrade.
            const std::vector<qm_dbutils::DbScriptEntry> earlier = {{std::string(kJobAppsDbName), [version] {
                                                                         auto scripts = job_apps_db_scripts();
                                                                         // Keeps the first scripts, oldest first; version is
                                                                         // below the full count, so this only ever shortens
                                                                         // the list.
                                                                         scripts.resize(version);
                                                                         return scripts;
                                                                     }}};
            auto old = SQLiteAdapter::open(kJobAppsDbName, temp.path().string(), earlier);
            ASSERT_TRUE(old.has_value()) << old.error().text();
            ASSERT_EQ(stored_version(*old), static_cast<std::int64_t>(version));
            // The application goes in before its status, which refers to it by foreign key.
            ASSERT_TRUE(old->execute("INSERT INTO job_application (job_id, user_id, company, title, job_link) "
                                     "VALUES ('j1', 'u', 'Acme', 'Dev', 'l');")
                            .has_value());
            ASSERT_TRUE(old->execute("INSERT INTO job_status (job_id, status, status_timestamp) "
                                     "VALUES ('j1', 'applied', '2025-01-01T00:00:00+00:00');")
                            .has_value());
            // This index comes with the third script, so it must be missing at versions 1 and 2;
            // that shows the upgrade below has work to do. If a fourth script is added, the loop
            // also reaches version 3, where the index exists, and this expectation has to change.
            EXPECT_THAT(indexes(*old, "job_application"), testing::IsEmpty());
        }

        // Same folder and name, now with every script: only those after the stored version are
        // still needed.
        const SQLiteAdapter db = open_db(kJobAppsDbName, temp);
        EXPECT_EQ(stored_version(db), static_cast<std::int64_t>(job_apps_db_scripts().size()));
        for (const auto& [table, expected] : kJobSearchIndexes)
            EXPECT_THAT(indexes(db, table), ElementsAreArray(expected)) << table;
        // The parameter is the job id here. The row written before the upgrade must come back once
        // and unchanged.
        EXPECT_THAT(lines(db, "SELECT job_id || '|' || status AS line FROM job_status WHERE job_id = ?;", "j1"),
                    ElementsAreArray({"j1|applied"}));
    }
}

// The key of links is declared as (page_id, user_id) while the table lists user_id first, so
// user_id is expected with place 2 and page_id with place 1.
TEST(DbScriptCollector, profile_schema_has_every_table_and_column) {
    test_support::TemporaryFolder temp;
    const SQLiteAdapter db = open_db(kUserDbName, temp);
    const auto text = [](const char* name) { return column(name, "TEXT", false); };
    const auto required = [](const char* name) { return column(name, "TEXT", true); };
    const auto inserted = column("insert_timestamp", "TEXT", true, kProfileNow);
    expect_tables(
        db,
        {
            {"contact_info",
             {column("user_id", "TEXT", true, "-", 1), required("first_name"), text("middle_name"),
              required("last_names"), text("street"), required("postal_code"), required("city"), required("state"),
              text("region"), text("country"), required("phone_type"), required("phone_number"), required("email"),
              inserted, text("update_timestamp"), text("sync_timestamp")},
             {}},
            {"links",
             {column("user_id", "TEXT", true, "-", 2), column("page_id", "TEXT", true, "-", 1), required("page_url"),
              inserted, text("update_timestamp"), text("sync_timestamp"), text("delete_timestamp")},
             {}},
            {"job_history",
             {column("job_id", "TEXT", true, "-", 1), required("user_id"), required("job_title"), required("company"),
              required("city"), required("state"), text("ini_date"), text("end_date"), text("responsibilities"),
              inserted, text("update_timestamp"), text("sync_timestamp"), text("delete_timestamp")},
             {}},
        });
}

// Each case runs its statements on a new database, and only the last one may fail. The foreign key
// cases also show that the adapter's connections enforce such keys, which in SQLite is a setting
// of the connection and not of the file.
TEST(DbScriptCollector, job_search_keys_and_references_hold) {
    const std::string contact = "INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('c1', 'u', 'Ann');";
    // Names no contact or referrer, so it can be inserted into an empty database.
    const std::string job =
        "INSERT INTO job_application (job_id, company, title, job_link) VALUES ('j1', 'Co', 'Dev', 'http://x');";
    // Refers to job j1, so a case must run the job statement first.
    const std::string interview =
        "INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) "
        "VALUES ('i1', 'u', 'j1', 'S', 'L', 'D');";
    // The code is what the last statement must end with; 0 means it succeeds.
    struct Case {
        const char* label;
        std::vector<std::string> statements;
        int code;
    };
    // Ids such as job_id are declared both UNIQUE and PRIMARY KEY, and a duplicate is expected to
    // be reported as a primary key violation. Two cases record what the schema leaves open:
    // job_status has no key, so equal timestamps are accepted, and raw_job_application has no
    // reference, so a posting may stand without its application.
    const Case cases[] = {
        {"job without contacts", {job}, 0},
        {"job with a known contact and referrer",
         {contact,
          "INSERT INTO job_application (job_id, company, title, job_link, contact_id, referrer_id) "
          "VALUES ('j1', 'Co', 'Dev', 'l', 'c1', 'c1');"},
         0},
        {"job with an unknown contact",
         {"INSERT INTO job_application (job_id, company, title, job_link, contact_id) "
          "VALUES ('j1', 'Co', 'Dev', 'l', 'nobody');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"job with an unknown referrer",
         {"INSERT INTO job_application (job_id, company, title, job_link, referrer_id) "
          "VALUES ('j1', 'Co', 'Dev', 'l', 'nobody');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"second job with the same id", {job, job}, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"second contact with the same id", {contact, contact}, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"contact without a name",
         {"INSERT INTO contact (contact_id, user_id) VALUES ('c1', 'u');"},
         SQLITE_CONSTRAINT_NOTNULL},
        {"status of an unknown job",
         {"INSERT INTO job_status (job_id, status) VALUES ('nobody', 'A');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"two statuses with one timestamp",
         {job, "INSERT INTO job_status (job_id, status, status_timestamp) VALUES ('j1', 'A', 't');",
          "INSERT INTO job_status (job_id, status, status_timestamp) VALUES ('j1', 'B', 't');"},
         0},
        {"interview of an unknown job",
         {"INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) "
          "VALUES ('i1', 'u', 'nobody', 'S', 'L', 'D');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"interviewer of an unknown interview",
         {contact, "INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('nobody', 'c1');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"interviewer who is no contact",
         {job, interview, "INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('i1', 'nobody');"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"same interviewer twice",
         {contact, job, interview, "INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('i1', 'c1');",
          "INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('i1', 'c1');"},
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"deleting a referenced contact",
         {contact,
          "INSERT INTO job_application (job_id, company, title, job_link, contact_id) "
          "VALUES ('j1', 'Co', 'Dev', 'l', 'c1');",
          "DELETE FROM contact WHERE contact_id = 'c1';"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"deleting an application with an interview",
         {job, interview, "DELETE FROM job_application;"},
         SQLITE_CONSTRAINT_FOREIGNKEY},
        {"raw posting without an application",
         {"INSERT INTO raw_job_application (job_id, raw_job) VALUES ('nobody', 'text');"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each case, since the cases reuse the ids c1, j1 and i1 and would otherwise
        // collide.
        test_support::TemporaryFolder temp;
        // The adapter is a temporary that is gone at the end of this statement, before the folder
        // it works in.
        expect_outcome(open_db(kJobAppsDbName, temp), c.statements, c.code);
    }
}

TEST(DbScriptCollector, profile_keys_and_checks_hold) {
    // Left open after the state, so that each case appends its two dates and the closing
    // parenthesis.
    const std::string history =
        "INSERT INTO job_history (job_id, user_id, job_title, company, city, state, ini_date, end_date) "
        "VALUES ('h1', 'u', 'Dev', 'Co', 'C', 'S', ";
    // Used twice for the duplicate case, and once before the same page_id for another user, which
    // the two-column key allows.
    const std::string link = "INSERT INTO links (user_id, page_id, page_url) VALUES ('u', 'github', 'https://x');";
    struct Case {
        const char* label;
        std::vector<std::string> statements;
        int code;
    };
    // The dates are compared as text, which matches time order for the year-month form used here.
    // With a NULL end date the comparison yields NULL, and SQLite rejects a row only when a CHECK
    // is false, so an open-ended job is accepted.
    const Case cases[] = {
        {"dates in order", {history + "'2020-01', '2021-01');"}, 0},
        {"same dates", {history + "'2020-01', '2020-01');"}, 0},
        {"start after end", {history + "'2021-01', '2020-01');"}, SQLITE_CONSTRAINT_CHECK},
        {"no end date", {history + "'2021-01', NULL);"}, 0},
        {"second link of one kind", {link, link}, SQLITE_CONSTRAINT_PRIMARYKEY},
        {"same kind for another user",
         {link, "INSERT INTO links (user_id, page_id, page_url) VALUES ('v', 'github', 'https://y');"},
         0},
        {"second contact information of a user",
         {"INSERT INTO contact_info (user_id, first_name, last_names, postal_code, city, state, phone_type, "
          "phone_number, email) VALUES ('u', 'A', 'B', 'P', 'C', 'S', 'T', 'N', 'E');",
          "INSERT INTO contact_info (user_id, first_name, last_names, postal_code, city, state, phone_type, "
          "phone_number, email) VALUES ('u', 'A', 'B', 'P', 'C', 'S', 'T', 'N', 'E');"},
         SQLITE_CONSTRAINT_PRIMARYKEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test_support::TemporaryFolder temp;
        expect_outcome(open_db(kUserDbName, temp), c.statements, c.code);
    }
}

// Inserts rows without a timestamp and checks the form of what the defaults fill in, since the two
// databases use different ones.
TEST(DbScriptCollector, insert_timestamps_come_from_the_defaults) {
    test_support::TemporaryFolder temp;
    // Both databases are opened in one folder, as in the program, where they are told apart by
    // name alone.
    const SQLiteAdapter jobs = open_db(kJobAppsDbName, temp);
    const SQLiteAdapter user = open_db(kUserDbName, temp);
    ASSERT_TRUE(
        jobs.execute("INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('c', 'u', 'A');").has_value());
    ASSERT_TRUE(user.execute("INSERT INTO links (user_id, page_id, page_url) VALUES ('u', 'p', 'x');").has_value());
    // The part both forms share. MatchesRegex must match the whole text, so the job-search value
    // needs exactly three decimals after the seconds and the profile value must have none.
    const std::string date = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
    EXPECT_THAT(jobs.fetch_optional("SELECT insert_timestamp FROM contact;")
                    .value()
                    ->get<std::string>("insert_timestamp")
                    .value(),
                MatchesRegex(date + "\\.[0-9]{3}"));
    EXPECT_THAT(user.fetch_optional("SELECT insert_timestamp FROM links;")
                    .value()
                    ->get<std::string>("insert_timestamp")
                    .value(),
                MatchesRegex(date));
}

}  // namespace
}  // namespace dot::database
