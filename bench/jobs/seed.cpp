/*
 * Fills the benchmark tables with generated rows, each by a single INSERT fed from a SELECT.
 * numbers() supplies the row source where rows are counted, searched_name() the expression that
 * decides which names a search finds, and run() executes the text in a transaction of its own.
 * seed_interviews() takes its rows from job_application instead, so it must come after
 * seed_applications(). The values derive from the row number or the rowid, with nothing random in
 * them.
 */
#include "seed.hpp"

#include <qm_dbutils/transaction.hpp>

#include <string>

namespace jobs_bench {
namespace {

// The numbers 0 to count - 1 as rows of `n(i)`, for a statement that follows.
std::string numbers(int count) {
    // Row 0 is there before the WHERE is tested, so a count of 0 still gives one row.
    return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " + std::to_string(count) +
           ")\n";
}

// One name in count / 1,000 takes `found` ("qzr" finds them), 100 others take `first` ("qz" finds them too and
// they sort first), the rest `plain`.
std::string searched_name(int count, const char* found, const char* first, const char* plain) {
    // For count 10,000 the step is 10: the multiples of 10 give 1,000 names with `found`, and i %
    // 100 = 5 gives 100 with `first`.
    const std::string step = std::to_string(count / 1000);
    return "CASE WHEN i % " + step + " = 0 THEN '" + found + " ' || i WHEN i % (" + step + " * 10) = 5 THEN '" + first +
           " ' || i ELSE '" + plain + " ' || i END";
}

// The default parameters fill a statement's one `?` with the user; the status statement has none
// and passes {}. An error returns before commit().
base::Result<void> run(const qm_dbutils::SQLiteAdapter& db, const std::string& statement,
                       const qm_dbutils::SqlParams& params = {std::string(kUser)}) {
    auto tx = TRY(qm_dbutils::Transaction::begin(db));
    TRY(tx.execute(statement, params));
    return tx.commit();
}

}  // namespace

base::Result<void> seed_applications(const qm_dbutils::SQLiteAdapter& db, int count) {
    TRY(run(db, numbers(count) +
                    "INSERT INTO job_application (job_id, user_id, company, title, application_date, job_link, "
                    "requested_salary)\nSELECT 'job-' || i, ?, " +
                    searched_name(count, "Qzr Labs", "Aqzt Works", "Company") +
                    ", 'Engineer ' || (i % 50), '2025-01-15', 'https://jobs.example/' || i, 50000.0 + i FROM n;"));
    TRY(run(db, numbers(count) + "INSERT INTO raw_job_application (job_id, user_id, raw_job)\n"
                                 "SELECT 'job-' || i, ?, 'The posting of job ' || i FROM n;"));
    // The comma continues the WITH list of numbers(), and j makes three rows per application. For
    // i = 61, j = 2 the status is 63 % 5 = 3, 'rejected', at 2025-03-11T10:01:01.061.
    return run(db,
               numbers(count) +
                   ", k(j) AS (VALUES (0), (1), (2))\n"
                   "INSERT INTO job_status (job_id, status, status_timestamp)\n"
                   "SELECT 'job-' || i, CASE (i + j) % 5 WHEN 0 THEN 'applied' WHEN 1 THEN 'interviewing' "
                   "WHEN 2 THEN 'offer' WHEN 3 THEN 'rejected' ELSE 'waiting' END,\n"
                   "printf('2025-0%d-1%dT10:%02d:%02d.%03d+00:00', j + 1, i % 10, i % 60, (i / 60) % 60, "
                   "i % 1000)\nFROM n, k ORDER BY i, j;",
               {});
}

base::Result<void> seed_interviews(const qm_dbutils::SQLiteAdapter& db) {
    // Months run from 1 to 11 and days from 1 to 28, so each date exists and the Aqzt interviews
    // on 31 December are the latest. Rowid 40 gives 2025-08-13.
    return run(db,
               "INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)\n"
               "SELECT 'interview-' || job_id, ?, job_id, 'technical', 'remotevideo',\n"
               "CASE WHEN company LIKE 'Aqzt%' THEN '2025-12-31' "
               "ELSE printf('2025-%02d-%02d', 1 + rowid % 11, 1 + rowid % 28) END\n"
               "FROM job_application ORDER BY rowid;");
}

base::Result<void> seed_contacts(const qm_dbutils::SQLiteAdapter& db, int count) {
    return run(db, numbers(count) +
                       "INSERT INTO contact (contact_id, user_id, contact_name, contact_company, contact_title, "
                       "contact_email, contact_phone)\nSELECT 'contact-' || i, ?, " +
                       searched_name(count, "Qzr Person", "Aqzt Person", "Person") +
                       ", 'Firm ' || i, 'Recruiter', 'person' || i || '@mail.example', "
                       "printf('555-%04d', i % 10000) FROM n;");
}

}  // namespace jobs_bench
