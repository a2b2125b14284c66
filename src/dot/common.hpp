#pragma once

#include "dot/data_access_guard.hpp"

#include <string>

#include "utils/lazy.hpp"

namespace dot::common {

// The folder of the profile database and of the job-search database: "db" in the per-user folder, created on
// first use; "db" under the current folder when that fails. Both hold the same folder.
extern const utils::Lazy<std::string> DATABASE_DIR;
extern const utils::Lazy<std::string> JOB_APPS_DATABASE_DIR;

}  // namespace dot::common
