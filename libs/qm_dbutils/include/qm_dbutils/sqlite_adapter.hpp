#pragma once

#include <qm_dbutils/connection_pool.hpp>
#include <qm_dbutils/db_script_builder.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include <base/result.hpp>

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qm_dbutils {

// One local SQLite database behind its connection pool. Copies share the pool. Every call blocks its thread
// while SQLite works, so callers off the UI thread run them on the worker pool.
class SQLiteAdapter final : public SqlExecutor {
public:
    // Opens the database `db_name` in `db_folder` (the file is the digest of the name and ".db"), creating
    // folder, file and the version table db_version_ctrl when missing, checkpoints the write-ahead log and runs
    // the scripts of `providers` for this name from the stored version on, all of them in one transaction.
    [[nodiscard]] static base::Result<SQLiteAdapter> open(std::string_view db_name, std::string_view db_folder,
                                                          const std::vector<DbScriptEntry>& providers);

    // Moves the write-ahead log into the database (FULL, then TRUNCATE); the frames moved by the second.
    // A reader that keeps the checkpoint from finishing is no error.
    [[nodiscard]] base::Result<std::uint64_t> sqlite_checkpoint() const;

    [[nodiscard]] ConnectionPool& db_pool() const { return *db_pool_; }

    // A copy on the same pool whose statements end with an SQLITE_INTERRUPT error once `stop` is requested, also
    // while they run: for a query that newer input made stale. Transactions begun on it are not stopped.
    [[nodiscard]] SQLiteAdapter interrupted_by(std::stop_token stop) const;
    // A copy on the same pool whose statements end with an SQLITE_INTERRUPT error once they ran about `steps` steps
    // of SQLite's virtual machine: for a query worth its time only while it is quick.
    [[nodiscard]] SQLiteAdapter within_steps(std::uint64_t steps) const;

protected:
    [[nodiscard]] base::Result<StatementOutcome> run(std::string_view sql, const SqlParams& params,
                                                     RowLimit limit) const override;

private:
    explicit SQLiteAdapter(std::shared_ptr<ConnectionPool> pool) : db_pool_(std::move(pool)) {}

    std::shared_ptr<ConnectionPool> db_pool_;
    std::stop_token stop_;         // none: the statements run to their end
    std::uint64_t max_steps_ = 0;  // 0: any number
};

// The file name of database `db_name`: sha3_base64_digest of the name followed by ".db" (86 characters).
std::string database_file_name(std::string_view db_name);

}  // namespace qm_dbutils
