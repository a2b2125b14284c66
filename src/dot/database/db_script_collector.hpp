#pragma once

#include <string>
#include <vector>

#include "qm_dbutils/db_script_builder.hpp"

namespace dot::database {

// The schema scripts of the profile database, oldest first: script i takes it from version i to i + 1.
std::vector<std::string> user_db_scripts();
// The same for the job-search database.
std::vector<std::string> job_apps_db_scripts();

// Both databases with their scripts, for SQLiteAdapter::open.
std::vector<qm_dbutils::DbScriptEntry> db_scripts_provider();

}  // namespace dot::database
