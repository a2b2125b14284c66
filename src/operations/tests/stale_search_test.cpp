// The searches of the three lists, made stale by a newer keystroke, end interrupted instead of running on.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <stop_token>

#include <qm_dbutils/transaction.hpp>

#include "app_databases.hpp"
#include "operations/contacts_op.hpp"
#include "operations/interview_op.hpp"
#include "operations/job_apps_op.hpp"

namespace operations {
namespace {

constexpr const char* kUser = "op-stale";

// A thousand jobs, each with a status and an interview, and a thousand contacts, all found by "stale".
constexpr const char* kSeed = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000)
INSERT INTO job_application (job_id, user_id, company, title, job_link)
SELECT 'stale-job-' || i, 'op-stale', 'Stale Works ' || i, 'Engineer', '' FROM n;
INSERT INTO job_status (job_id, status, status_timestamp)
SELECT job_id, 'applied', '2025-01-01T00:00:00+00:00' FROM job_application WHERE user_id = 'op-stale';
INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date)
SELECT 'stale-interview-' || job_id, 'op-stale', job_id, 'technical', 'remotevideo', '2025-02-01'
FROM job_application WHERE user_id = 'op-stale';
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1000)
INSERT INTO contact (contact_id, user_id, contact_name) SELECT 'stale-contact-' || i, 'op-stale', 'Stale ' || i FROM n;
)sql";

template <typename Rows>
base::Result<std::size_t> row_count(base::Result<Rows> rows) {
    return TRY(std::move(rows)).size();
}

TEST(StaleSearch, a_search_whose_stop_was_requested_ends_interrupted) {
    const auto& db = test_support::job_search_database();
    auto seed = qm_dbutils::Transaction::begin(db);
    ASSERT_TRUE(seed.has_value()) << seed.error().text();
    ASSERT_TRUE(seed->execute_script(kSeed).has_value());
    ASSERT_TRUE(seed->commit().has_value());

    struct Case {
        const char* list;
        std::function<base::Result<std::size_t>(std::stop_token)> search;
    };
    const Case cases[] = {
        {"jobs",
         [](std::stop_token stop) { return row_count(job_apps_op::get_job_applications(stop, "stale", kUser)); }},
        {"contacts", [](std::stop_token stop) { return row_count(contacts_op::get_contacts(stop, "stale", kUser)); }},
        {"interviews",
         [](std::stop_token stop) { return row_count(interview_op::select_interview_list(stop, "stale", kUser)); }},
    };
    std::stop_source stale;
    stale.request_stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const auto found = c.search(std::stop_token());
        ASSERT_TRUE(found.has_value()) << found.error().text();
        EXPECT_EQ(*found, 1000U);
        const auto stopped = c.search(stale.get_token());
        ASSERT_TRUE(stopped.is_error());
        EXPECT_EQ(stopped.error().code(), SQLITE_INTERRUPT) << stopped.error().text();
    }
}

}  // namespace
}  // namespace operations
