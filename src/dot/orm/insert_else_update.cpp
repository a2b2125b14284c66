#include "dot/orm/insert_else_update.hpp"

#include <qm_dbutils/sql_error.hpp>

namespace dot::orm {

namespace {

// The key is stored, but not as the signed-in user's: what the user meant to write is not there to write.
constexpr std::string_view kAnotherUsersRecord = "the stored record with this id belongs to another user";

}  // namespace

base::Result<std::uint64_t> insert_else_update(const qm_dbutils::SqlExecutor& db, const BoundStatement& insert,
                                               const BoundStatement& update) {
    auto inserted = db.execute(insert.sql, insert.params);
    if (inserted.has_value() || !qm_dbutils::is_primary_key_conflict(inserted.error()))
        return inserted;
    const std::uint64_t updated = TRY(db.execute(update.sql, update.params));
    if (updated == 0)
        return base::Error("not saved: " + std::string(kAnotherUsersRecord));
    return updated;
}

base::Result<std::uint64_t> write_own_record(const qm_dbutils::SqlExecutor& db, const BoundStatement& foreign,
                                             const BoundStatement& write) {
    if (TRY(db.fetch_optional(foreign.sql, foreign.params)).has_value())
        return base::Error("not changed: " + std::string(kAnotherUsersRecord));
    return db.execute(write.sql, write.params);
}

}  // namespace dot::orm
