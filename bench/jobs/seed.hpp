#pragma once

#include <qm_dbutils/sqlite_adapter.hpp>

#include <base/result.hpp>

// The generated records of the job-search benchmarks, all of the test host's user. Every search of the figures
// finds the same rows at any size: "qz" finds 1,100 records, "qzr" 1,000 of them, "e" every record, "zzzz" none;
// and the 100 records "qz" finds but "qzr" does not sort first in their list, so the rows on screen change.
namespace jobs_bench {

inline constexpr const char* kUser = "test-user";  // the test host's signed-in user

// `count` applications (a multiple of 1,000) with 3 statuses each and their raw postings.
[[nodiscard]] base::Result<void> seed_applications(const qm_dbutils::SQLiteAdapter& db, int count);

// An interview for every stored application.
[[nodiscard]] base::Result<void> seed_interviews(const qm_dbutils::SQLiteAdapter& db);

// `count` contacts (a multiple of 1,000).
[[nodiscard]] base::Result<void> seed_contacts(const qm_dbutils::SQLiteAdapter& db, int count);

}  // namespace jobs_bench
