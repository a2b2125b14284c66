/*
 * Keeps notes in a SQLite table and reads them back one user at a time. The operations get the
 * shared adapter from notes_database() and hand it to list_notes() or save_note(), which accept
 * any executor and so also work inside a transaction. Failures travel back to the caller as a
 * base::Result.
 */
#include "notes.hpp"

#include "dot/orm/fetch_records.hpp"
#include "dot/orm/insert_else_update.hpp"
#include "qm_common/app_data.hpp"

namespace example {
namespace {

constexpr std::string_view kSchema =
    "CREATE TABLE note (note_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, body TEXT NOT NULL CHECK(body <> ''));";
// An update keeps the rowid, so an edited note keeps its place in the list.
constexpr std::string_view kList = "SELECT note_id, user_id, body FROM note WHERE user_id = ? ORDER BY rowid;";
constexpr std::string_view kInsert = "INSERT INTO note (note_id, user_id, body) VALUES (?, ?, ?);";
// Matching user_id too means that a note_id held by another user changes no row.
constexpr std::string_view kUpdate = "UPDATE note SET body = ? WHERE note_id = ? AND user_id = ?;";

// The example's own database, opened on first use; the application's pages use dot::database::get_db_adapter()
// and get_jobs_db_adapter().
base::Result<qm_dbutils::SQLiteAdapter> notes_database() {
    // The static is initialised once even when several workers call together, and later calls get
    // the same result, success or error.
    static const base::Result<qm_dbutils::SQLiteAdapter> db = []() -> base::Result<qm_dbutils::SQLiteAdapter> {
        const std::string folder = TRY(qm_common::local_app_data_path("notes-example", "db"));
        return qm_dbutils::SQLiteAdapter::open(
            "notes", folder, {{"notes", [] { return std::vector<std::string>{std::string(kSchema)}; }}});
    }();
    return db;
}

}  // namespace

base::Result<Note> from_row(const qm_dbutils::Row& row) {
    return Note{
        .note_id = TRY(row.get<std::string>("note_id")),
        .user_id = TRY(row.get<std::string>("user_id")),
        .body = TRY(row.get<std::string>("body")),
    };
}

base::Result<std::vector<Note>> list_notes(const qm_dbutils::SqlExecutor& db, const std::string& user_id) {
    return dot::orm::fetch_records(db, kList, {user_id}, from_row);
}

base::Result<void> save_note(const qm_dbutils::SqlExecutor& db, const Note& note) {
    // The values follow each statement's own placeholders: the body comes last in the insert but
    // first in the update.
    TRY(dot::orm::insert_else_update(db, {kInsert, {note.note_id, note.user_id, note.body}},
                                     {kUpdate, {note.body, note.note_id, note.user_id}}));
    return {};
}

base::Result<std::vector<Note>> load_notes_op(std::string user_id) {
    return list_notes(TRY(notes_database()), user_id);
}

base::Result<void> save_note_op(Note note) {
    return save_note(TRY(notes_database()), note);
}

}  // namespace example
