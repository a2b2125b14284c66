#include "dot/orm/insert_else_update.hpp"

#include <qm_dbutils/sql_error.hpp>

namespace dot::orm {

base::Result<std::uint64_t> insert_else_update(const qm_dbutils::SqlExecutor& db, const BoundStatement& insert,
                                               const BoundStatement& update) {
    auto inserted = db.execute(insert.sql, insert.params);
    if (inserted.has_value() || !qm_dbutils::is_primary_key_conflict(inserted.error()))
        return inserted;
    const std::uint64_t updated = TRY(db.execute(update.sql, update.params));
    if (updated == 0)
        return base::Error("the record was not saved: no stored row matched its key");
    return updated;
}

}  // namespace dot::orm
