#pragma once

// The example page's data. In the application the first part is a file of dot/orm/ and the second one of
// operations/.

#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "qm_dbutils/row.hpp"
#include "qm_dbutils/sql_executor.hpp"
#include "qm_dbutils/sqlite_adapter.hpp"

namespace example {

struct Note {
    std::string note_id;
    std::string user_id;
    std::string body;
    bool operator==(const Note&) const = default;
};

// Data access: functions over a SqlExecutor (the adapter or a transaction), one from_row per record.
base::Result<Note> from_row(const qm_dbutils::Row& row);
base::Result<std::vector<Note>> list_notes(const qm_dbutils::SqlExecutor& db, const std::string& user_id);
base::Result<void> save_note(const qm_dbutils::SqlExecutor& db, const Note& note);

// Operations: open the database, call the data access. They block, so pages run them with ui::background. The pages'
// writes and reads of the user's notes take turns in the area named after the table (app::common::area_of).
inline constexpr std::string_view kNotesTable = "note";
base::Result<std::vector<Note>> load_notes_op(std::string user_id);
base::Result<void> save_note_op(Note note);

}  // namespace example
