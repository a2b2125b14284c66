/*
 * Recognises a primary key conflict by SQLite's extended code; a UNIQUE conflict has another code
 * and gives false.
 */
#include <qm_dbutils/sql_error.hpp>

#include <sqlite3.h>

namespace qm_dbutils {

bool is_primary_key_conflict(const base::Error& error) {
    return error.code() == SQLITE_CONSTRAINT_PRIMARYKEY;
}

}  // namespace qm_dbutils
