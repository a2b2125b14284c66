#pragma once

#include <cstdint>
#include <string_view>

#include <base/result.hpp>
#include <qm_dbutils/sql_executor.hpp>

namespace dot::orm {

struct BoundStatement {
    std::string_view sql;
    qm_dbutils::SqlParams params;
};

// Saves one record: its INSERT, or its UPDATE when a row with the record's primary key is already stored. The
// UPDATE matches the signed-in user as well as the key, so a stored record of another user is never taken over.
// Any other failure of the INSERT (busy, full disk, a CHECK, a foreign key) is returned as it is, and an UPDATE
// that changes no row is an error too: in neither case was the record saved. The number of rows written.
[[nodiscard]] base::Result<std::uint64_t> insert_else_update(const qm_dbutils::SqlExecutor& db,
                                                             const BoundStatement& insert,
                                                             const BoundStatement& update);

// Changes or deletes a record of the signed-in user (or a part of one): refused when `foreign` finds the record
// stored for another user, else `write` runs, and no row written (a record never stored) is no error.
[[nodiscard]] base::Result<std::uint64_t> write_own_record(const qm_dbutils::SqlExecutor& db,
                                                           const BoundStatement& foreign, const BoundStatement& write);

}  // namespace dot::orm
