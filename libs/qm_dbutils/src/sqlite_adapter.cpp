#include <qm_dbutils/sqlite_adapter.hpp>

#include <os/private_files.hpp>
#include <qm_common/digest.hpp>
#include <qm_dbutils/db_adapter.hpp>
#include <qm_dbutils/db_statement_builder.hpp>
#include <qm_dbutils/transaction.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include "connection.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace qm_dbutils {

namespace {

namespace fs = std::filesystem;
using qm_logger::kInfo;
using qm_logger::kVerbose;

constexpr std::string_view kModule = "qm_dbutils::sqlite_adapter";
constexpr std::string_view kVersionTable = "db_version_ctrl";

base::Error io_error(const std::error_code& code, const fs::path& path) {
    return base::Error(code.message() + ": '" + path.string() + "'", code.value());
}

// Step 2: the folder, when the file is not there yet.
base::Result<void> ensure_folder(std::string_view db_name, const fs::path& folder, const fs::path& file) {
    std::error_code code;
    if (fs::exists(file, code))
        return {};
    qm_logger::log(kVerbose, kModule, "open",
                   [&] { return "Database file '" + std::string(db_name) + "' not found. Creating new one..."; });
    if (fs::exists(folder, code))
        return {};
    TRY(os::create_private_folders(folder));
    qm_logger::log(kVerbose, kModule, "open", [&] { return "Directory '" + folder.string() + "' created"; });
    return {};
}

// Step 3: the database file, made owner-only (SQLite gives its -wal and -shm files the same mode) and in
// write-ahead-log mode. What is at the path already is left as it is.
base::Result<void> ensure_file(std::string_view db_name, const fs::path& file) {
    std::error_code code;
    const fs::file_status status = fs::status(file, code);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status))
            return base::Error("cannot open '" + file.string() + "': not a regular file", EISDIR);
        return {};
    }
    qm_logger::log(kVerbose, kModule, "open", [&] { return "Creating database " + std::string(db_name); });
    TRY(os::create_private_file(file));
    if (auto created = Connection::open(file.string(), OpenMode::Create); created.is_error()) {
        // A file left half made (a full disk) would pass for an existing database at the next start.
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(file.string() + suffix, code);
        return created.release_error();
    }
    qm_logger::log(kInfo, kModule, "open", [&] { return "SQLITE Database '" + std::string(db_name) + "' created"; });
    return {};
}

base::Result<bool> sqlite_table_exists(const SqlExecutor& db, std::string_view table) {
    const auto row = TRY(db.fetch_optional("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? LIMIT 1;",
                                           {std::string(table)}));
    return row.has_value();
}

base::Result<void> sqlite_create_table(const SqlExecutor& db, std::string_view table,
                                       const std::vector<ColumnDef>& columns) {
    const std::uint64_t changes = TRY(db.execute(create_table_statement(table, columns)));
    qm_logger::log(kVerbose, kModule, "sqlite_create_table", [&] {
        return "Table " + std::string(table) + " successfully created. Results: " + std::to_string(changes);
    });
    return {};
}

// Step 5 for a new database: the version table with its row (0, 0).
base::Result<void> create_version_table(const SqlExecutor& db) {
    TRY(sqlite_create_table(db, kVersionTable, VERSION_CONTROL_COLUMNS()));
    const std::vector<std::string> columns = columns_without_default(VERSION_CONTROL_COLUMNS());
    const std::string insert =
        TRY(create_statement_string(StatementKind::Insert, kVersionTable, columns, std::nullopt, std::nullopt));
    const std::uint64_t changes = TRY(db.execute(insert, SqlParams(columns.size(), SqlParam(0))));
    qm_logger::log(kVerbose, kModule, "open",
                   [&] { return "Version Control Created. Result = '" + std::to_string(changes) + "'"; });
    return {};
}

base::Result<std::int64_t> sqlite_current_version(const SqlExecutor& db) {
    const std::string select = TRY(create_statement_string(
        StatementKind::Select, kVersionTable, std::vector<std::string>{"current_version"}, std::nullopt, "LIMIT 1"));
    const auto row = TRY(db.fetch_optional(select));
    if (!row)
        return std::int64_t{0};
    return row->get<std::int64_t>("current_version");
}

enum class VersionTable : std::uint8_t { Exists, Missing };

// Steps 5 (a new database) and 8 to 9: the version table, its first row and the pending scripts in one
// transaction, so neither a failing statement nor a crash leaves a version table without its row or half a
// schema behind. Whether a script ran.
base::Result<bool> run_pending_scripts(const SQLiteAdapter& db, std::string_view db_name, std::int64_t version,
                                       const std::vector<DbScriptEntry>& providers, VersionTable version_table) {
    const std::optional<std::string> script = database_script_builder(db_name, version, providers);
    if (script)
        qm_logger::log(kVerbose, kModule, "open", [] { return "DB Script received"; });
    const std::string_view trimmed = script ? qm_string_utils::trim(*script) : std::string_view();
    const bool runs = trimmed.size() >= 13;
    if (!runs && version_table == VersionTable::Exists)
        return false;
    // A file this process may not write (a read-only disk) is read as it stands, at its stored version; its
    // scripts run at the first open that may write it.
    if (version_table == VersionTable::Exists && TRY(db.db_pool().acquire())->read_only())
        return false;
    Transaction transaction = TRY(Transaction::begin(db));
    if (version_table == VersionTable::Missing)
        TRY(create_version_table(transaction));
    if (runs)
        TRY(transaction.execute_script(trimmed));
    TRY(transaction.commit());
    return runs;
}

// Steps 5 to 10: the version table, the stored version, the checkpoint and the pending scripts. The version now.
base::Result<std::int64_t> bring_up_to_date(const SQLiteAdapter& db, std::string_view db_name,
                                            const std::vector<DbScriptEntry>& providers) {
    // 5. and 6. The version table and the stored version; a missing table is made with the scripts.
    std::int64_t version = 0;
    VersionTable version_table = VersionTable::Exists;
    if (TRY(sqlite_table_exists(db, kVersionTable))) {
        version = TRY(sqlite_current_version(db));
    } else {
        qm_logger::log(kVerbose, kModule, "open", [] { return "Brand New Database....initializing database"; });
        version_table = VersionTable::Missing;
    }

    // 7. to 10. Checkpoint, scripts, and after a run checkpoint again and read the version it recorded.
    TRY(db.sqlite_checkpoint());
    if (TRY(run_pending_scripts(db, db_name, version, providers, version_table))) {
        TRY(db.sqlite_checkpoint());
        version = TRY(sqlite_current_version(db));
    }
    return version;
}

}  // namespace

std::string database_file_name(std::string_view db_name) {
    return qm_common::sha3_base64_digest(std::string(db_name) + ".db");
}

base::Result<SQLiteAdapter> SQLiteAdapter::open(std::string_view db_name, std::string_view db_folder,
                                                const std::vector<DbScriptEntry>& providers) {
    // 1. Names. An absolute path keeps working when the current folder changes.
    std::error_code code;
    fs::path folder = fs::absolute(fs::path(db_folder), code);
    if (code)
        return io_error(code, fs::path(db_folder));
    const fs::path file = folder / database_file_name(db_name);

    // 2. and 3. Folder and file.
    TRY(ensure_folder(db_name, folder, file));
    TRY(ensure_file(db_name, file));

    // 4. The pool; its first connection proves that the file opens.
    SQLiteAdapter db(TRY(ConnectionPool::create(file.string())));

    // 5. to 10. SQLite's own texts ("database or disk is full") name no file; the error says which one it is.
    auto version = bring_up_to_date(db, db_name, providers);
    if (version.is_error())
        return base::Error("cannot open '" + file.string() + "': " + version.error().text(), version.error().code());

    // 11.
    qm_logger::log(kInfo, kModule, "open", [&] {
        return "DB '" + std::string(db_name) + "' Version '" + std::to_string(*version) + "' is open";
    });
    return db;
}

base::Result<std::uint64_t> SQLiteAdapter::sqlite_checkpoint() const {
    const PooledConnection connection = TRY(db_pool_->acquire());
    // A file opened read-only is only read: no checkpoint writes it, and nothing new is in its log.
    if (connection->read_only())
        return std::uint64_t{0};
    const std::uint64_t full = TRY(connection->checkpoint(Connection::CheckpointMode::Full));
    qm_logger::log(kVerbose, kModule, "sqlite_checkpoint", [&] { return "FULL Rows " + std::to_string(full); });
    const std::uint64_t truncated = TRY(connection->checkpoint(Connection::CheckpointMode::Truncate));
    qm_logger::log(kVerbose, kModule, "sqlite_checkpoint",
                   [&] { return "Truncate Rows " + std::to_string(truncated); });
    return truncated;
}

SQLiteAdapter SQLiteAdapter::interrupted_by(std::stop_token stop) const {
    SQLiteAdapter stopped = *this;
    stopped.stop_ = std::move(stop);
    return stopped;
}

SQLiteAdapter SQLiteAdapter::within_steps(std::uint64_t steps) const {
    SQLiteAdapter bounded = *this;
    bounded.max_steps_ = steps;
    return bounded;
}

base::Result<StatementOutcome> SQLiteAdapter::run(std::string_view sql, const SqlParams& params, RowLimit limit) const {
    const PooledConnection connection = TRY(db_pool_->acquire());
    return connection->run(sql, params, limit, {stop_, max_steps_});
}

}  // namespace qm_dbutils
