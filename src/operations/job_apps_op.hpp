#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "records/job_application.hpp"

// The job application operations of the pages, on the job-search database. Each blocks while SQLite works, so
// pages run them on the worker pool.
namespace operations {

using records::JobApplication;

// The list query for `search` (see select_job_applications_by_pattern); `stop` interrupts it once a newer search
// made it stale. With `first`, only the first rows, and only if they read quickly: an SQLITE_INTERRUPT error
// otherwise (see list_reader.hpp).
[[nodiscard]] base::Result<std::vector<JobApplication>> get_job_applications(std::stop_token stop, std::string search,
                                                                             std::string user_id,
                                                                             std::optional<std::size_t> first);

// What the form shows of a stored job: its posting text and its record, each absent without a row.
struct StoredJobApplication {
    std::optional<std::string> raw_job;
    std::optional<JobApplication> record;
};

// The stored job with this id; the posting text is read first and its error is the one returned.
[[nodiscard]] base::Result<StoredJobApplication> get_job_application(std::string job_id);

// Saves the record and its posting text as the signed-in user's, in one transaction. The rows written.
[[nodiscard]] base::Result<std::uint64_t> save_job_application(std::string user_id, JobApplication record,
                                                               std::string raw_job);

}  // namespace operations
