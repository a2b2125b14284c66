/*
 * Opens each database on demand and hands out its adapter: an atomic pointer serves calls after
 * the first open without locking, and a mutex lets one caller at a time do the opening.
 */
#include "dot/database/init_db.hpp"

#include "dot/common.hpp"
#include "dot/database/db_script_collector.hpp"

namespace dot::database {

base::Result<qm_dbutils::SQLiteAdapter> DbAdapterCell::get() const {
    if (const qm_dbutils::SQLiteAdapter* ready = ready_.load(std::memory_order_acquire))
        return *ready;
    std::lock_guard lock(open_mutex_);
    // Another caller may have opened it during the wait for the mutex.
    if (adapter_)
        return *adapter_;
    adapter_.emplace(TRY(qm_dbutils::SQLiteAdapter::open(db_name_, folder_(), db_scripts_provider())));
    // Stored last, so whoever sees the pointer sees a finished adapter.
    ready_.store(&*adapter_, std::memory_order_release);
    return *adapter_;
}

base::Result<qm_dbutils::SQLiteAdapter> get_db_adapter() {
    static const DbAdapterCell DB_ADAPTER(kUserDbName, [] { return common::DATABASE_DIR.get(); });
    return DB_ADAPTER.get();
}

base::Result<qm_dbutils::SQLiteAdapter> get_jobs_db_adapter() {
    static const DbAdapterCell JOBS_DB_ADAPTER(kJobAppsDbName, [] { return common::JOB_APPS_DATABASE_DIR.get(); });
    return JOBS_DB_ADAPTER.get();
}

}  // namespace dot::database
