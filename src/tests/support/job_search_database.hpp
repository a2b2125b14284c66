#pragma once

#include <stdlib.h>

#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include "dot/database/init_db.hpp"

namespace test_support {

// The process's own job-search database (what get_jobs_db_adapter opens) in a temporary LOCALAPPDATA, made on
// first use and kept for the process. CTest runs each test in a process of its own, so each starts empty.
inline const qm_dbutils::SQLiteAdapter& job_search_database() {
    static const TemporaryFolder folder;
    static const qm_dbutils::SQLiteAdapter db = [] {
        ::setenv("LOCALAPPDATA", folder.path().c_str(), 1);
        auto opened = dot::database::get_jobs_db_adapter();
        if (opened.is_error())
            ::abort();
        return std::move(opened).value();
    }();
    return db;
}

}  // namespace test_support
