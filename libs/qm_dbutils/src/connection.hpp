#pragma once

#include <qm_dbutils/sql_executor.hpp>

#include <base/result.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace qm_dbutils {

// How a connection opens its file.
enum class OpenMode : std::uint8_t {
    Existing,  // the file must exist
    Create,    // a missing file is created, in write-ahead-log mode
};

// When a statement ends early, with an SQLITE_INTERRUPT error: once `stop` is requested, or once it ran about
// `max_steps` steps of SQLite's virtual machine (0: it may run any number).
struct RunBounds {
    std::stop_token stop;
    std::uint64_t max_steps = 0;
};

// One SQLite connection, opened by file path (as a URI only with every special byte escaped, so "?", "#" and "%"
// in folder names are plain characters), with foreign keys enforced and a busy timeout so writers wait for each other
// instead of failing. Used by one thread at a time. Statements stay prepared, keyed by their text (the
// kStatementCacheSize last used), so a statement that a page runs again skips parsing and planning; each is reset and
// cleared of its values after every run.
class Connection {
public:
    static base::Result<std::unique_ptr<Connection>> open(const std::string& path, OpenMode mode);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement with its parameters bound; a text holding a second statement is an error. It ends early, also
    // while it runs, as `bounds` say.
    [[nodiscard]] base::Result<StatementOutcome> run(std::string_view sql, const SqlParams& params, RowLimit limit,
                                                     const RunBounds& bounds = {}) const;
    // Several statements without parameters, one after the other.
    [[nodiscard]] base::Result<void> run_script(std::string_view script) const;
    // The number of WAL frames moved into the database; a checkpoint that a busy reader keeps from finishing
    // is no error (it finishes at a later one).
    enum class CheckpointMode : std::uint8_t { Full, Truncate };
    [[nodiscard]] base::Result<std::uint64_t> checkpoint(CheckpointMode mode) const;

    // Whether the file was opened read-only, because this process may not write it.
    [[nodiscard]] bool read_only() const;

    // Whether no transaction is open, so the connection can go back to the pool as it is.
    [[nodiscard]] bool idle() const;

    [[nodiscard]] std::chrono::steady_clock::time_point opened_at() const { return opened_at_; }

    static constexpr std::size_t kStatementCacheSize = 64;

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct Cached {
        std::unique_ptr<sqlite3_stmt, StatementDeleter> statement;
        std::uint64_t last_used = 0;
    };
    // Looks a statement up by the text it is run with, without copying the text for every run.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // Opens `target` (the path, or a URI for it) with `flags`; errors name `path`.
    static base::Result<std::unique_ptr<Connection>> open_as(const std::string& path, const std::string& target,
                                                             int flags, OpenMode mode);
    Connection(sqlite3* db, std::string path)
        : db_(db), path_(std::move(path)), opened_at_(std::chrono::steady_clock::now()) {}
    [[nodiscard]] base::Error error(std::string_view context) const;
    // The prepared statement of `sql`, from the cache or prepared now and kept.
    [[nodiscard]] base::Result<sqlite3_stmt*> prepare(std::string_view sql) const;

    sqlite3* db_;
    std::string path_;  // as opened, for the messages
    std::chrono::steady_clock::time_point opened_at_;
    mutable std::unordered_map<std::string, Cached, TextHash, std::equal_to<>> statements_;
    mutable std::uint64_t runs_ = 0;
};

}  // namespace qm_dbutils
