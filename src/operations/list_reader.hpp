#pragma once

#include <qm_dbutils/sqlite_adapter.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>

namespace operations {

// How many steps of SQLite's virtual machine reading a list's first rows may take, a few milliseconds: a search
// whose rows come early in the list's order has them by then, one that finds few gives up, and the page waits
// for the whole list instead.
inline constexpr std::uint64_t kFirstRowsSteps = 200'000;

// The database as a list query reads it: stopped once `stop` is requested, and, when it reads only the `first`
// rows, once it ran kFirstRowsSteps.
[[nodiscard]] inline qm_dbutils::SQLiteAdapter list_reader(const qm_dbutils::SQLiteAdapter& db, std::stop_token stop,
                                                           std::optional<std::size_t> first) {
    const qm_dbutils::SQLiteAdapter stoppable = db.interrupted_by(std::move(stop));
    return first ? stoppable.within_steps(kFirstRowsSteps) : stoppable;
}

}  // namespace operations
