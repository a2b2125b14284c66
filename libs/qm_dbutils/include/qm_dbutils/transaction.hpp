#pragma once

#include <qm_dbutils/connection_pool.hpp>
#include <qm_dbutils/sql_executor.hpp>

#include <base/result.hpp>

#include <optional>
#include <string_view>

namespace qm_dbutils {

class SQLiteAdapter;

// A write transaction on one pooled connection:
//     auto tx = TRY(Transaction::begin(db)); TRY(insert_job(tx, job)); TRY(tx.commit());
// Every statement run through it uses that connection. What is not committed is rolled back when it is
// destroyed, and the connection goes back to the pool.
class Transaction final : public SqlExecutor {
public:
    // BEGIN IMMEDIATE: the write lock is taken at once (waiting out other writers), so a later statement never
    // fails for a lock it cannot upgrade.
    [[nodiscard]] static base::Result<Transaction> begin(const SQLiteAdapter& db);

    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction() override = default;

    // Makes every statement run through this transaction durable. Afterwards the transaction runs nothing more.
    [[nodiscard]] base::Result<void> commit();
    // Several statements without parameters, one after the other (schema scripts).
    [[nodiscard]] base::Result<void> execute_script(std::string_view script) const;

protected:
    [[nodiscard]] base::Result<StatementOutcome> run(std::string_view sql, const SqlParams& params,
                                                     RowLimit limit) const override;

private:
    explicit Transaction(PooledConnection connection) : connection_(std::move(connection)) {}
    [[nodiscard]] base::Result<const Connection*> open_connection() const;

    std::optional<PooledConnection> connection_;
};

}  // namespace qm_dbutils
