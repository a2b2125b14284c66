// The searches of the three lists: made stale by a newer keystroke, they end interrupted instead of running on;
// for their first rows, they end as soon as reading them takes long.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>

#include <qm_dbutils/transaction.hpp>

#include "app_databases.hpp"
#include "operations/contacts_op.hpp"
#include "operations/interview_op.hpp"
#include "operations/job_apps_op.hpp"

namespace operations {
namespace {

constexpr const char* kUser = "op-stale";

// Twenty thousand jobs, each with a status and an interview, and as many contacts, all found by "stale". Each list
// shows "Stale Works 1" and those after it first, and the few holding "Works 99" at its end: the interviews are
// newer the sooner their company comes.
constexpr std::size_t kRows = 20'000;
constexpr const char* kSeed = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 20000)
INSERT INTO job_application (job_id, user_id, company, title, job_link)
SELECT 'stale-job-' || i, 'op-stale', 'Stale Works ' || i, 'Engineer', '' FROM n;
INSERT INTO job_status (job_id, status, status_timestamp)
SELECT job_id, 'applied', '2025-01-01T00:00:00+00:00' FROM job_application WHERE user_id = 'op-stale';
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)
SELECT 'stale-interview-' || job_id, 'op-stale', job_id, 'technical', 'remotevideo',
    date('2100-01-01', '-' || row_number() OVER (ORDER BY company) || ' days')
FROM job_application WHERE user_id = 'op-stale';
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 20000)
INSERT INTO contact (contact_id, user_id, contact_name) SELECT 'stale-contact-' || i, 'op-stale', 'Stale Works ' || i
FROM n;
)sql";

// The job-search database with the seed, once for the tests of this file.
const qm_dbutils::SQLiteAdapter& seeded_database() {
    static const bool seeded = [] {
        const auto& db = test_support::job_search_database();
        auto seed = qm_dbutils::Transaction::begin(db);
        return seed.has_value() && seed->execute_script(kSeed).has_value() && seed->commit().has_value();
    }();
    EXPECT_TRUE(seeded);
    return test_support::job_search_database();
}

template <typename Rows>
base::Result<std::size_t> row_count(base::Result<Rows> rows) {
    return TRY(std::move(rows)).size();
}

// The number of rows a list's search finds.
struct Case {
    const char* list;
    std::function<base::Result<std::size_t>(std::stop_token, const char*, std::optional<std::size_t>)> search;
};
const Case kCases[] = {
    {"jobs",
     [](std::stop_token stop, const char* text, std::optional<std::size_t> first) {
         return row_count(get_job_applications(stop, text, kUser, first));
     }},
    {"contacts", [](std::stop_token stop, const char* text,
                    std::optional<std::size_t> first) { return row_count(get_contacts(stop, text, kUser, first)); }},
    {"interviews",
     [](std::stop_token stop, const char* text, std::optional<std::size_t> first) {
         return row_count(select_interview_list(stop, text, kUser, first));
     }},
};

TEST(StaleSearch, a_search_whose_stop_was_requested_ends_interrupted) {
    seeded_database();

    std::stop_source stale;
    stale.request_stop();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.list);
        const auto found = c.search(std::stop_token(), "stale", std::nullopt);
        ASSERT_TRUE(found.has_value()) << found.error().text();
        EXPECT_EQ(*found, kRows);
        const auto stopped = c.search(stale.get_token(), "stale", std::nullopt);
        ASSERT_TRUE(stopped.is_error());
        EXPECT_EQ(stopped.error().code(), SQLITE_INTERRUPT) << stopped.error().text();
    }
}

TEST(StaleSearch, first_rows_found_early_in_the_lists_order_are_read_and_found_late_give_up) {
    seeded_database();

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.list);
        const auto early = c.search(std::stop_token(), "Works 1", 50);
        ASSERT_TRUE(early.has_value()) << early.error().text();
        EXPECT_EQ(*early, 50U);
        const auto late = c.search(std::stop_token(), "Works 99", 50);
        ASSERT_TRUE(late.is_error());
        EXPECT_EQ(late.error().code(), SQLITE_INTERRUPT) << late.error().text();
        // The whole list finds them: 99, 990 to 999 and 9900 to 9999.
        EXPECT_EQ(c.search(std::stop_token(), "Works 99", std::nullopt).value(), 111U);
    }
}

}  // namespace
}  // namespace operations
