#include "connection.hpp"

#include <qm_string_utils/string_utils.hpp>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <type_traits>

namespace qm_dbutils {

namespace {

constexpr int kBusyTimeoutMs = 10'000;
// A checkpoint is housekeeping: it waits only briefly for readers and writers before settling for less.
constexpr int kCheckpointWaitMs = 500;
// How many virtual machine steps a statement takes between two looks at its bounds: a look costs next to nothing,
// and a stopped query ends within microseconds.
constexpr int kStepsBetweenLooks = 1000;

// Leaves a cached statement ready for its next run: no read left open, no value pointing into freed params.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_;
};

// Interrupts the connection's statement once its bounds are reached, for as long as it lives.
class EndAtBounds {
public:
    EndAtBounds(sqlite3* db, const RunBounds& bounds)
        : db_(bounds.stop.stop_possible() || bounds.max_steps > 0 ? db : nullptr),
          stop_(bounds.stop),
          most_looks_((bounds.max_steps + kStepsBetweenLooks - 1) / kStepsBetweenLooks) {
        if (db_ != nullptr)
            sqlite3_progress_handler(db_, kStepsBetweenLooks, &reached, this);
    }
    EndAtBounds(const EndAtBounds&) = delete;
    EndAtBounds& operator=(const EndAtBounds&) = delete;
    ~EndAtBounds() {
        if (db_ != nullptr)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }

private:
    static int reached(void* self) {
        auto& bounds = *static_cast<EndAtBounds*>(self);
        const bool out_of_steps = bounds.most_looks_ > 0 && ++bounds.looks_ >= bounds.most_looks_;
        return bounds.stop_.stop_requested() || out_of_steps ? 1 : 0;
    }

    sqlite3* db_;
    std::stop_token stop_;
    std::uint64_t most_looks_;  // 0: no bound on the steps
    std::uint64_t looks_ = 0;
};

int bind(sqlite3_stmt* statement, int index, const SqlValue& value) {
    return std::visit(
        [&](const auto& held) {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return sqlite3_bind_null(statement, index);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return sqlite3_bind_int64(statement, index, held);
            else if constexpr (std::is_same_v<T, double>)
                return sqlite3_bind_double(statement, index, held);
            else
                return sqlite3_bind_text64(statement, index, held.data(), held.size(), SQLITE_STATIC, SQLITE_UTF8);
        },
        value);
}

SqlValue column_value(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_INTEGER:
            return std::int64_t{sqlite3_column_int64(statement, index)};
        case SQLITE_FLOAT:
            return sqlite3_column_double(statement, index);
        default: {
            // Text, and blobs read as their bytes.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, index));
            return std::string(bytes == nullptr ? "" : bytes,
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
        }
    }
}

// The file as a "file:" URI that SQLite reads without locking or its log; every byte but the unreserved ones and
// "/" escaped, so "?", "#" and "%" in folder names stay part of the path.
std::string immutable_uri(const std::string& path) {
    return "file:" + qm_string_utils::percent_encode(path, "/") + "?immutable=1";
}

// Whether the file's write-ahead log is absent or empty, so that the file alone holds every committed save.
bool holds_no_log(const std::string& path) {
    struct stat info {};
    if (::stat((path + "-wal").c_str(), &info) != 0)
        return errno == ENOENT;
    return info.st_size == 0;
}

}  // namespace

base::Result<std::unique_ptr<Connection>> Connection::open(const std::string& path, OpenMode mode) {
    if (mode == OpenMode::Create)
        return open_as(path, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, mode);
    // A file this process may not write (a read-only disk, a write-protected file) opens read-only, so what it
    // holds can still be read.
    if (::access(path.c_str(), W_OK) == 0)
        return open_as(path, path, SQLITE_OPEN_READWRITE, mode);
    auto reader = open_as(path, path, SQLITE_OPEN_READONLY, mode);
    if (reader.is_error() && (reader.error().code() & 0xff) == SQLITE_CANTOPEN) {
        // On a read-only disk the log's index file cannot be made. The file as it stands holds every save only
        // when the log is empty: a program that ended without closing leaves its last saves in the log.
        if (!holds_no_log(path)) {
            return base::Error("cannot open '" + path + "': its latest saves are in '" + path +
                                   "-wal', which cannot be read while its folder cannot be written",
                               SQLITE_CANTOPEN);
        }
        return open_as(path, immutable_uri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, mode);
    }
    return reader;
}

base::Result<std::unique_ptr<Connection>> Connection::open_as(const std::string& path, const std::string& target,
                                                              int flags, OpenMode mode) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<Connection> connection(new Connection(db, path));
    if (rc != SQLITE_OK) {
        if (db == nullptr)
            return base::Error("cannot open '" + path + "': " + sqlite3_errstr(rc), rc);
        return connection->error("cannot open '" + path + "'");
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Queries of the program write text literals in double quotes ("pending"); builds of SQLite may refuse them.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    // Reading the schema proves the file is a database now, not at some later statement; every failure here
    // names the file, so whoever reports it can say which file is at fault.
    // A cache of up to 64 MiB (grown only as pages are read) lets a statement sort a long result in memory; at the
    // default 2 MiB, sorting 100,000 rows spills to temporary files and takes twice as long.
    std::string setup = "PRAGMA foreign_keys = ON; PRAGMA cache_size = -65536; PRAGMA schema_version;";
    if (mode == OpenMode::Create)
        setup += " PRAGMA journal_mode = WAL;";
    if (connection->run_script(setup).is_error())
        return connection->error("cannot open '" + path + "'");
    return connection;
}

void Connection::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

Connection::~Connection() {
    statements_.clear();  // finalized before the close, so it really closes
    sqlite3_close_v2(db_);
}

base::Error Connection::error(std::string_view context) const {
    std::string text(context);
    // A refused write says which file refused it, as every other database message does.
    if (text.empty() && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY)
        text = "cannot write '" + path_ + "'";
    if (!text.empty())
        text += ": ";
    text += sqlite3_errmsg(db_);
    return base::Error(std::move(text), sqlite3_extended_errcode(db_));
}

base::Result<sqlite3_stmt*> Connection::prepare(std::string_view sql) const {
    ++runs_;
    const auto found = statements_.find(sql);
    if (found != statements_.end()) {
        found->second.last_used = runs_;
        return found->second.statement.get();
    }
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, &tail) !=
        SQLITE_OK)
        return error("");
    Cached cached{std::unique_ptr<sqlite3_stmt, StatementDeleter>(raw), runs_};
    if (raw == nullptr)
        return base::Error("no statement in the text", SQLITE_MISUSE);
    if (!qm_string_utils::trim(std::string_view(tail, sql.data() + sql.size() - tail)).empty())
        return base::Error("more than one statement in the text", SQLITE_MISUSE);
    if (statements_.size() >= kStatementCacheSize) {
        statements_.erase(std::min_element(statements_.begin(), statements_.end(), [](const auto& a, const auto& b) {
            return a.second.last_used < b.second.last_used;
        }));
    }
    return statements_.emplace(std::string(sql), std::move(cached)).first->second.statement.get();
}

base::Result<StatementOutcome> Connection::run(std::string_view sql, const SqlParams& params, RowLimit limit,
                                               const RunBounds& bounds) const {
    sqlite3_stmt* raw = TRY(prepare(sql));
    const ResetOnExit reset(raw);

    const int expected = sqlite3_bind_parameter_count(raw);
    if (static_cast<std::size_t>(expected) != params.size()) {
        return base::Error("the statement has " + std::to_string(expected) + " placeholders, " +
                               std::to_string(params.size()) + " values given",
                           SQLITE_RANGE);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (bind(raw, static_cast<int>(i) + 1, params[i].value()) != SQLITE_OK)
            return error("");
    }

    StatementOutcome outcome;
    std::shared_ptr<std::vector<std::string>> names;
    const EndAtBounds interrupt(db_, bounds);
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            return error("");
        if (limit == RowLimit::None)
            continue;
        const int count = sqlite3_column_count(raw);
        if (names == nullptr) {
            names = std::make_shared<std::vector<std::string>>();
            for (int i = 0; i < count; ++i)
                names->emplace_back(sqlite3_column_name(raw, i));
        }
        std::vector<SqlValue> values;
        values.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values.push_back(column_value(raw, i));
        outcome.rows.emplace_back(names, std::move(values));
        if (limit == RowLimit::First)
            break;
    }
    // The change count is the last writing statement's; a query changed nothing.
    if (sqlite3_stmt_readonly(raw) == 0)
        outcome.changes = static_cast<std::uint64_t>(sqlite3_changes64(db_));
    return outcome;
}

base::Result<void> Connection::run_script(std::string_view script) const {
    const std::string text(script);
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return error("");
    return {};
}

base::Result<std::uint64_t> Connection::checkpoint(CheckpointMode mode) const {
    int log_frames = 0;
    int checkpointed = 0;
    sqlite3_busy_timeout(db_, kCheckpointWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(
        db_, nullptr, mode == CheckpointMode::Full ? SQLITE_CHECKPOINT_FULL : SQLITE_CHECKPOINT_TRUNCATE, &log_frames,
        &checkpointed);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        return error("checkpoint");
    return static_cast<std::uint64_t>(checkpointed < 0 ? 0 : checkpointed);
}

bool Connection::read_only() const {
    return sqlite3_db_readonly(db_, "main") == 1;
}

bool Connection::idle() const {
    return sqlite3_get_autocommit(db_) != 0;
}

}  // namespace qm_dbutils
