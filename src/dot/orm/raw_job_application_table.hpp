#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

// The full text of each job posting: table `raw_job_application`, one row per application.
namespace dot::orm::raw_job_application {

// The posting text of the job (NULL reads as the empty text); absent when the job has no row.
[[nodiscard]] base::Result<std::optional<std::string>> select_raw_job_application(const qm_dbutils::SqlExecutor& db,
                                                                                  std::string_view job_id);

// Stores the posting text of the job: a new row, or the owner and text of the user's stored one (or of one
// without a user). The rows written.
[[nodiscard]] base::Result<std::uint64_t> upsert_raw_job_application(const qm_dbutils::SqlExecutor& db,
                                                                     std::string_view job_id, std::string_view user_id,
                                                                     std::string_view raw_job);

}  // namespace dot::orm::raw_job_application
