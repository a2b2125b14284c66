#include <qm_dbutils/transaction.hpp>

#include <qm_dbutils/sqlite_adapter.hpp>

#include "connection.hpp"

#include <sqlite3.h>

namespace qm_dbutils {

base::Result<Transaction> Transaction::begin(const SQLiteAdapter& db) {
    PooledConnection connection = TRY(db.db_pool().acquire());
    TRY(connection->run_script("BEGIN IMMEDIATE;"));
    return Transaction(std::move(connection));
}

base::Result<const Connection*> Transaction::open_connection() const {
    if (!connection_)
        return base::Error("the transaction has ended", SQLITE_MISUSE);
    // A full disk, an I/O error or an OR ROLLBACK conflict makes SQLite roll the whole transaction back by
    // itself; what ran after that would be written outside it.
    if ((*connection_)->idle())
        return base::Error("the transaction was rolled back", SQLITE_ABORT);
    return &**connection_;
}

base::Result<void> Transaction::commit() {
    const Connection* connection = TRY(open_connection());
    TRY(connection->run_script("COMMIT;"));
    connection_.reset();
    return {};
}

base::Result<void> Transaction::execute_script(std::string_view script) const {
    return TRY(open_connection())->run_script(script);
}

base::Result<StatementOutcome> Transaction::run(std::string_view sql, const SqlParams& params, RowLimit limit) const {
    const Connection* connection = TRY(open_connection());
    auto outcome = connection->run(sql, params, limit);
    if (outcome.is_error() && connection->idle())
        return outcome.error().with_prefix("the transaction was rolled back: ");
    return outcome;
}

}  // namespace qm_dbutils
