#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.hpp"
#include "qm_dbutils/sqlite_adapter.hpp"

namespace dot::database {

inline constexpr std::string_view kUserDbName = "qm_user_data";
inline constexpr std::string_view kJobAppsDbName = "qm_JobApplication";

// One database, opened on first use and kept for the rest of the run. Callers that arrive while the first open
// is under way wait for it and get the same adapter; a failed open leaves the cell empty, so the next call tries
// again. The process has one per database (get_db_adapter, get_jobs_db_adapter); tests make their own.
class DbAdapterCell {
public:
    DbAdapterCell(std::string_view db_name, std::function<std::string()> folder)
        : db_name_(db_name), folder_(std::move(folder)) {}
    DbAdapterCell(const DbAdapterCell&) = delete;
    DbAdapterCell& operator=(const DbAdapterCell&) = delete;

    // Blocks while the database opens (first call only), so pages call it on the worker pool.
    [[nodiscard]] base::Result<qm_dbutils::SQLiteAdapter> get() const;

private:
    std::string db_name_;
    std::function<std::string()> folder_;
    mutable std::mutex open_mutex_;
    mutable std::optional<qm_dbutils::SQLiteAdapter> adapter_;
    mutable std::atomic<const qm_dbutils::SQLiteAdapter*> ready_ = nullptr;
};

// The profile database qm_user_data in DATABASE_DIR.
base::Result<qm_dbutils::SQLiteAdapter> get_db_adapter();
// The job-search database qm_JobApplication in JOB_APPS_DATABASE_DIR.
base::Result<qm_dbutils::SQLiteAdapter> get_jobs_db_adapter();

}  // namespace dot::database
