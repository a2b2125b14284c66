// The job list, the job form and the interview list find each job's newest status by a search of the index on
// (job_id, status_timestamp). They return exactly the rows of the statements that ranked every status row with a
// window function, which stand here, and only here, as the reference: ties on the timestamp and jobs without a
// status row included.
#include <qm_dbutils/sqlite_adapter.hpp>
#include <qm_dbutils/transaction.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dot/orm/contacts_table.hpp"
#include "dot/orm/fetch_records.hpp"
#include "dot/orm/interviews_table.hpp"
#include "dot/orm/job_application_table.hpp"
#include "dot/orm/tests/schema_db.hpp"

namespace dot::orm {
namespace {

using interviews::InterviewListRow;
using job_application::JobApplication;

// Ranks the status rows of each job from the newest down and joins only rank 1; the LEFT JOIN
// keeps jobs without a status. The sort uses s.status and not the "pending" put in its place, so
// those jobs sort as NULL, which SQLite puts first. Takes the pattern three times, then the user.
constexpr const char* kRankedList =
    "WITH JAStatus AS ( SELECT job_id, status,\n"
    "ROW_NUMBER() OVER (PARTITION BY job_id ORDER BY status_timestamp DESC) AS rn\n"
    "FROM job_status)\n"
    "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
    "a.job_link, a.requested_salary, a.resume_link, IFNULL(s.status,\"pending\") as status\n"
    "FROM job_application a LEFT JOIN JAStatus s ON a.job_id = s.job_id and s.rn = 1\n"
    "WHERE (a.company LIKE ? OR a.title LIKE ? OR a.job_link LIKE ?) AND (a.user_id is NULL or a.user_id = ?)\n"
    "order by a.company, a.title, s.status, a.application_date, a.job_link;";

// Same ranking for a single job, but without the "pending" default: a job that has no status gives
// NULL here.
constexpr const char* kRankedById =
    "WITH JAStatus AS (SELECT job_id, status,\n"
    "ROW_NUMBER() OVER (PARTITION BY job_id ORDER BY status_timestamp DESC) AS rn\n"
    "FROM job_status)\n"
    "SELECT a.job_id, a.user_id, a.company, a.title, a.application_date, a.contact_id, a.referrer_id, "
    "a.job_link, a.requested_salary, a.resume_link, s.status\n"
    "FROM job_application a LEFT JOIN JAStatus s ON a.job_id = s.job_id and s.rn = 1\n"
    "WHERE a.job_id = ? LIMIT 1;";

// The user filter is on the interview and not on its job, so an interview of 'u1' shows even when
// the job belongs to nobody. The pattern is bound twice, for company and title; the link is not
// searched here. A missing status stays NULL.
constexpr const char* kRankedInterviewList =
    "WITH JAStatus AS (SELECT job_id, status,\n"
    "ROW_NUMBER() OVER (PARTITION BY job_id ORDER BY status_timestamp DESC) AS rn\n"
    "FROM job_status)\n"
    "SELECT i.interview_id, i.user_id, i.job_id, i.stage, i.location, i.rate, i.interview_date, j.company, "
    "j.title, j.application_date, s.status\n"
    "FROM interview i INNER JOIN job_application j \n"
    "ON i.job_id = j.job_id\n"
    "LEFT JOIN JAStatus s ON j.job_id = s.job_id and s.rn = 1\n"
    "WHERE(j.company LIKE ? OR j.title LIKE ?) \n"
    "AND (i.user_id is NULL or i.user_id = ?)\n"
    "order by i.interview_date DESC, j.company, j.title, j.application_date, i.stage, i.location;";

// Jobs of "u1" (one of "u2", one of nobody) whose histories hold what ranking has to decide, each inserted in the
// order given; then 300 generated jobs whose few timestamps tie often, some sharing every sorted column.
constexpr const char* kSeed = R"sql(
INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link) VALUES
    ('tie-newest', 'u1', 'Acme', 'Dev', '2025-01-10', 'l1'),
    ('no-status', 'u1', 'Acme', 'Dev', '2025-01-10', 'l1'),
    ('tie-older', 'u1', 'Acme', 'Dev', '2025-01-11', 'l2'),
    ('newest-first', 'u1', 'Acme', 'Ops', NULL, 'l3'),
    ('one-status', 'u1', 'Beta', 'Dev', '2025-01-12', 'l4'),
    ('nobodys', NULL, 'Acme', 'Dev', '2025-01-10', 'l1'),
    ('other-user', 'u2', 'Acme', 'Dev', '2025-01-10', 'l1');
INSERT INTO job_status (job_id, status, status_timestamp) VALUES
    ('tie-newest', 'old', '2025-01-01T00:00:00+00:00'),
    ('tie-newest', 'zeta', '2025-02-01T00:00:00+00:00'),
    ('tie-newest', 'alpha', '2025-02-01T00:00:00+00:00'),
    ('tie-newest', 'mid', '2025-02-01T00:00:00+00:00'),
    ('tie-older', 'newest', '2025-03-01T00:00:00+00:00'),
    ('tie-older', 'b2', '2025-01-01T00:00:00+00:00'),
    ('tie-older', 'b1', '2025-01-01T00:00:00+00:00'),
    ('newest-first', 'offer', '2025-03-01T00:00:00.5+00:00'),
    ('newest-first', 'applied', '2025-03-01T00:00:00+00:00'),
    ('one-status', 'applied', '2025-01-05T00:00:00+00:00'),
    ('nobodys', 'b', '2025-01-05T00:00:00+00:00'),
    ('nobodys', 'a', '2025-01-05T00:00:00+00:00'),
    ('other-user', 'offer', '2025-01-05T00:00:00+00:00');
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES
    ('i-tie-1', 'u1', 'tie-newest', 'technical', 'remotevideo', '2025-04-01'),
    ('i-tie-2', 'u1', 'tie-newest', 'technical', 'remotevideo', '2025-04-01'),
    ('i-none', 'u1', 'no-status', 'initialscreen', 'onsite', '2025-04-01'),
    ('i-older', 'u1', 'tie-older', 'technical', 'remotevideo', '2025-03-02'),
    ('i-nobodys', 'u1', 'nobodys', 'technical', 'remotevideo', '2025-03-02'),
    ('i-other', 'u2', 'other-user', 'technical', 'remotevideo', '2025-03-02');
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 300)
INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link)
SELECT 'gen-' || i, 'u1', 'Gen ' || (i % 3), 'Title ' || (i % 2), '2025-02-0' || (i % 4), 'link ' || (i % 5) FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 300),
     k(j) AS (VALUES (0), (1), (2), (3))
INSERT INTO job_status (job_id, status, status_timestamp)
SELECT 'gen-' || i, 'status ' || ((i * 7 + j * 3) % 5), '2025-03-0' || ((i + j * j) % 3) || 'T00:00:00+00:00'
FROM n, k WHERE j < i % 5 ORDER BY (i * 13 + j * 7) % 11, i, j;
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)
SELECT 'i-' || job_id, 'u1', job_id, 'technical', 'remotevideo', '2025-05-0' || (rowid % 3)
FROM job_application WHERE job_id LIKE 'gen-%';
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 200)
INSERT INTO contact (contact_id, user_id, contact_name, contact_company, contact_title, contact_email)
SELECT 'c-' || i, IIF(i % 7 = 0, 'u2', 'u1'), 'Name ' || (i % 4), 'Firm ' || (i % 3), 'Title ' || (i % 2),
    'mail ' || (i % 5) FROM n;
)sql";

// Loads kSeed into a fresh schema for each test. Generated job i gets i % 5 status rows on at most
// three days, so many tie. Job gen-4 has four, and those for j = 1 and j = 2 share the newest day;
// the ORDER BY of the insert stores j = 2 first (66 % 11 = 0 against 59 % 11 = 4), so its status
// is "status 4". Jobs 60 apart share company, title, date and link, which leaves rows that tie in
// the whole sort order.
class NewestStatus : public JobSearchDb {
protected:
    void SetUp() override {
        JobSearchDb::SetUp();
        // A fatal failure in the base SetUp does not end this function by itself, and seeding
        // needs an open database.
        if (HasFatalFailure())
            return;
        // The whole script goes into one transaction, so the rows appear together, and it is
        // committed before a test body starts to read and write through db().
        auto seed = qm_dbutils::Transaction::begin(db());
        ASSERT_TRUE(seed.has_value()) << seed.error().text();
        auto seeded = seed->execute_script(kSeed);
        ASSERT_TRUE(seeded.has_value()) << seeded.error().text();
        ASSERT_TRUE(seed->commit().has_value());
    }

    // The first schema, on which the reference statements ran: without the indexes added since, which change how
    // rows that tie on every sorted column come out.
    void restore_first_schema() const {
        // The names must match the indexes of the schema: DROP INDEX fails on an unknown one, and
        // the assertion then prints it. Tests call this after collecting the results of the real
        // queries, because those have to run with the indexes in place.
        for (const char* index : {"job_status_job_id_status_timestamp", "job_application_company_title",
                                  "interview_interview_date", "contact_contact_name_contact_company"})
            ASSERT_TRUE(db().execute("DROP INDEX " + std::string(index) + ";").has_value()) << index;
    }
};

// The tests keep their results in the order of kSearches and pick some by position: 0 is all rows
// of 'u1', 1 is "acme" and 3 is "dev". New searches therefore belong at the end of the array.
struct Search {
    const char* text;
    const char* user;
};

// Every user and shape of search: all rows, a word in either case, a LIKE wildcard, nothing found.
constexpr Search kSearches[] = {{"%", "u1"}, {"acme", "u1"},  {"ACME", "u2"}, {"dev", "u1"},  {"gen 1", "u1"},
                                {"_", "u2"}, {"title", "u1"}, {"zzz", "u1"},  {"%", "nobody"}};

// Turns records into short "id:status" texts, so a failed comparison prints which rows differ.
template <typename Record>
std::vector<std::string> ids(const std::vector<Record>& records) {
    std::vector<std::string> out;
    for (const Record& record : records) {
        // Chosen at compile time by whether the record has an interview_id. That id is preferred
        // because one job can have several interviews, as 'tie-newest' has, and its job_id would
        // not tell them apart.
        if constexpr (requires { record.interview_id; })
            out.push_back(record.interview_id + ":" + record.status);
        else
            out.push_back(record.job_id + ":" + record.status);
    }
    return out;
}

TEST_F(NewestStatus, job_list_returns_the_rows_of_the_ranking_statement) {
    // All searches run before restore_first_schema drops the indexes; only the reference
    // statements run after it.
    std::vector<std::vector<JobApplication>> found;
    for (const Search& search : kSearches)
        found.push_back(job_application::select_job_applications_by_pattern(db(), search.text, search.user).value());
    // The newest status, the first stored of those that tie; "pending" without any, ordered as no status.
    EXPECT_EQ(ids(found[3]), (std::vector<std::string>{"no-status:pending", "nobodys:b", "tie-older:newest",
                                                       "tie-newest:zeta", "one-status:applied"}));

    restore_first_schema();
    for (std::size_t i = 0; i < std::size(kSearches); ++i) {
        SCOPED_TRACE(std::string(kSearches[i].text) + " for " + kSearches[i].user);
        // The reference gets the same pattern and the same row conversion as the real query, so a
        // difference can only come from the SQL.
        const std::string pattern = contains_pattern(kSearches[i].text);
        const auto reference =
            fetch_records(db(), kRankedList, {pattern, pattern, pattern, kSearches[i].user}, job_application::from_row);
        ASSERT_TRUE(reference.has_value()) << reference.error().text();
        // Compared first as short texts for a readable message, then as whole records to catch the
        // other columns.
        EXPECT_EQ(ids(found[i]), ids(*reference));
        EXPECT_TRUE(found[i] == *reference) << "a column other than the status differs";
    }
    // Six of the seven named jobs, all but the one of 'u2', plus the 300 generated ones. The count
    // also shows that the comparisons above did not run on empty lists.
    EXPECT_EQ(found[0].size(), 306U);
}

TEST_F(NewestStatus, job_form_reads_the_status_of_the_ranking_statement) {
    // Lists the ids in the order they were stored and adds one that does not exist; 1e9 is larger
    // than any rowid of the seed, so it comes last. This order is what makes the first result
    // 'tie-newest' and the second 'no-status'.
    const auto all =
        db().fetch_all(
                "SELECT job_id FROM (SELECT job_id, rowid AS n FROM job_application UNION ALL SELECT 'unknown', 1e9) "
                "ORDER BY n;")
            .value();
    std::vector<std::optional<JobApplication>> found;
    for (const auto& row : all)
        found.push_back(
            job_application::select_job_application_by_id(db(), row.get<std::string>("job_id").value()).value());
    EXPECT_EQ(found.front()->status, "zeta");
    // The form shows an empty status where the list shows "pending".
    EXPECT_EQ(found.at(1)->status, "");

    restore_first_schema();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string job_id = all[i].get<std::string>("job_id").value();
        SCOPED_TRACE(job_id);
        const auto reference = fetch_record(db(), kRankedById, {job_id}, job_application::from_row);
        ASSERT_TRUE(reference.has_value()) << reference.error().text();
        // For 'unknown' both sides must be successful reads without a record; the columns are
        // compared only where there is one.
        ASSERT_EQ(found[i].has_value(), reference->has_value());
        if (found[i]) {
            EXPECT_EQ(found[i]->status, (*reference)->status);
            EXPECT_TRUE(*found[i] == **reference) << "a column other than the status differs";
        }
    }
}

TEST_F(NewestStatus, interview_list_returns_the_rows_of_the_ranking_statement) {
    std::vector<std::vector<InterviewListRow>> found;
    for (const Search& search : kSearches)
        found.push_back(interviews::select_interview_list(db(), search.text, search.user).value());
    // The first three interviews share the date, company, title and application date, so the stage
    // decides: "initialscreen" sorts before "technical". 'i-tie-1' and 'i-tie-2' are equal in
    // every sorted column and keep the order they were stored in. On the older date the job of
    // 'i-nobodys' has the earlier application date.
    EXPECT_EQ(ids(found[1]),
              (std::vector<std::string>{"i-none:", "i-tie-1:zeta", "i-tie-2:zeta", "i-nobodys:b", "i-older:newest"}));

    restore_first_schema();
    for (std::size_t i = 0; i < std::size(kSearches); ++i) {
        SCOPED_TRACE(std::string(kSearches[i].text) + " for " + kSearches[i].user);
        const std::string pattern = contains_pattern(kSearches[i].text);
        // Two patterns and the user, one fewer than for the job list, since this statement does
        // not search the link.
        const auto reference = fetch_records(db(), kRankedInterviewList, {pattern, pattern, kSearches[i].user},
                                             interviews::list_row_from_row);
        ASSERT_TRUE(reference.has_value()) << reference.error().text();
        EXPECT_EQ(ids(found[i]), ids(*reference));
        EXPECT_TRUE(found[i] == *reference) << "a column other than the status differs";
    }
}

// Whether `first` holds the first `count` rows of `all`, in their order.
template <typename Record>
void expect_first_rows(const base::Result<std::vector<Record>>& all, const base::Result<std::vector<Record>>& first,
                       std::size_t count) {
    ASSERT_TRUE(all.has_value()) << all.error().text();
    ASSERT_TRUE(first.has_value()) << first.error().text();
    // A count beyond the end of the list means the whole list. Without the minimum the iterator
    // would run past the end, for instance with 1000 rows asked of a list of 306.
    const auto end = all->begin() + static_cast<std::ptrdiff_t>(std::min(count, all->size()));
    EXPECT_TRUE(*first == std::vector<Record>(all->begin(), end)) << count << " of " << all->size();
}

// Each list read for its first rows (walking its index) gives the first rows of the whole list (scanned and
// sorted), also where they tie on every sorted column and where the count ends among rows that tie.
TEST_F(NewestStatus, the_first_rows_of_each_list_are_those_the_whole_list_starts_with) {
    // The indexes stay in place here, unlike in the tests above, as both sides of each comparison
    // are the current queries: once without a count and once with it.
    for (const Search& search : kSearches) {
        SCOPED_TRACE(std::string(search.text) + " for " + search.user);
        // The small counts can end between rows that tie, and 1000 is more than any list of the
        // seed holds, so there the limited read must return everything.
        for (const std::size_t count : {1, 2, 5, 40, 1000}) {
            expect_first_rows(
                job_application::select_job_applications_by_pattern(db(), search.text, search.user),
                job_application::select_job_applications_by_pattern(db(), search.text, search.user, count), count);
            expect_first_rows(interviews::select_interview_list(db(), search.text, search.user),
                              interviews::select_interview_list(db(), search.text, search.user, count), count);
            // Contacts 60 apart share all four texts: c-1, c-61, c-121 and c-181 all belong to
            // 'u1' and can be told apart only by their ids.
            expect_first_rows(contacts::select_contacts_by_pattern(db(), search.text, search.user),
                              contacts::select_contacts_by_pattern(db(), search.text, search.user, count), count);
        }
    }
}

// The load and change_status must agree on which of the tied rows is the newest. For 'tie-newest'
// the load gives "zeta"; if change_status took "alpha" from the same timestamp, it would see a
// change and add a row although nobody edited the status.
TEST_F(NewestStatus, saving_the_status_shown_adds_no_row_also_among_ties) {
    // 'tie-older' ties only below its newest row, so that tie must not matter. 'nobodys' also
    // shows that change_status accepts a record with an empty user when there is nothing to add.
    for (const char* job_id : {"tie-newest", "tie-older", "nobodys"}) {
        SCOPED_TRACE(job_id);
        const JobApplication shown = job_application::select_job_application_by_id(db(), job_id).value().value();
        EXPECT_EQ(job_application::change_status(db(), shown).value(), 0U);
    }
}

}  // namespace
}  // namespace dot::orm
