#pragma once

// What a test writes straight into a database around the code under test: its rows and the triggers that make
// the database refuse a write.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <qm_dbutils/sqlite_adapter.hpp>

#include "app_databases.hpp"

namespace test_support {

// Runs `sql` on `db` with `params` bound; a statement the database refuses fails the test, named with the reason.
inline void run_sql(const qm_dbutils::SQLiteAdapter& db, std::string_view sql,
                    const qm_dbutils::SqlParams& params = {}) {
    const auto done = db.execute(sql, params);
    ASSERT_TRUE(done.has_value()) << sql << ": " << done.error().text();
}

// The same on the process's job-search database.
inline void run_sql(std::string_view sql) {
    run_sql(job_search_database(), sql);
}

// The user's contact "<user>-c" (Ann), job "<user>-j" and its interview "<user>-i" with Ann as interviewer, on the
// job-search database.
inline void store_interview(const std::string& user, const std::string& stage = "technical") {
    run_sql("INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('" + user + "-c', '" + user +
            "', 'Ann');");
    run_sql("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('" + user + "-j', '" +
            user + "', 'Acme', 'Engineer', '');");
    run_sql("INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES ('" + user +
            "-i', '" + user + "', '" + user + "-j', '" + stage + "', 'remotevideo', '2024-03-01');");
    run_sql("INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('" + user + "-i', '" + user + "-c');");
}

// A trigger on `db` that refuses `what` ("INSERT", "UPDATE", "DELETE") on the table where `condition` holds; named
// after the user, as the database outlives the test.
inline void refuse(const qm_dbutils::SQLiteAdapter& db, const std::string& what, const std::string& table,
                   const std::string& condition, const std::string& user) {
    run_sql(db, "CREATE TRIGGER \"refuse " + what + " " + table + " " + user + "\" BEFORE " + what + " ON " + table +
                    " WHEN " + condition + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

}  // namespace test_support
