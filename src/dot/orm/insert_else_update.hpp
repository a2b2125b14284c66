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

// Saves one record: its INSERT, or its UPDATE when a row with the record's primary key is already stored. Any
// other failure of the INSERT (busy, full disk, a CHECK, a foreign key) is returned as it is, and an UPDATE that
// changes no row is an error too: in neither case was the record saved. The number of rows written.
[[nodiscard]] base::Result<std::uint64_t> insert_else_update(const qm_dbutils::SqlExecutor& db,
                                                             const BoundStatement& insert,
                                                             const BoundStatement& update);

}  // namespace dot::orm
