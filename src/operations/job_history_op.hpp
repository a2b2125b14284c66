#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <base/result.hpp>

#include "records/job_history.hpp"

// The work experience page's reads and writes on the profile database. They block: pages run them on the worker
// pool.
namespace operations {

using records::JobHistory;

// A new, empty entry of the user with a new id.
[[nodiscard]] JobHistory new_job_history(std::string user_id);

// The user's entries, newest first; none for a blank user id.
[[nodiscard]] base::Result<std::vector<JobHistory>> select_job_history(const std::string& user_id);

// Stores one entry in a transaction of its own; the number of rows written. A failure is logged with its cause;
// the error returned says only how many entries failed.
[[nodiscard]] base::Result<std::uint64_t> upsert_job_history(const JobHistory& entry);

// Deletes the user's entry; one of another user stays and is an error.
[[nodiscard]] base::Result<std::uint64_t> delete_job_history(const std::string& user_id, const std::string& job_id);

}  // namespace operations
