#pragma once

#include <stdlib.h>

#include <string>

#include <qm_common/record_id.hpp>
#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/temporary_folder.hpp>

#include "dot/database/init_db.hpp"

namespace test_support {

// The process's LOCALAPPDATA: a temporary folder set before the first database opens and kept for the process.
// CTest runs each test in a process of its own, so each starts with empty databases.
inline const TemporaryFolder& local_app_data() {
    static const TemporaryFolder folder;
    static const bool pointed = ::setenv("LOCALAPPDATA", folder.path().c_str(), 1) == 0;
    if (!pointed)
        ::abort();
    return folder;
}

// The process's own database that `open` gives (get_jobs_db_adapter, get_db_adapter), in that folder.
template <base::Result<qm_dbutils::SQLiteAdapter> (*open)()>
const qm_dbutils::SQLiteAdapter& process_database() {
    local_app_data();
    static const qm_dbutils::SQLiteAdapter db = [] {
        auto opened = open();
        if (opened.is_error())
            ::abort();
        return std::move(opened).value();
    }();
    return db;
}

inline const qm_dbutils::SQLiteAdapter& job_search_database() {
    return process_database<dot::database::get_jobs_db_adapter>();
}

inline const qm_dbutils::SQLiteAdapter& profile_database() {
    return process_database<dot::database::get_db_adapter>();
}

// A user of its own on the process's profile database: tests that share a process never see each other's rows.
inline std::string new_profile_user() {
    profile_database();
    return qm_common::new_record_id();
}

}  // namespace test_support
