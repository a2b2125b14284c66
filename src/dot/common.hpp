#pragma once

#include <string>

#include "utils/lazy.hpp"

namespace dot::common {

// The folder of the profile database and of the job-search database: "db" in the per-user folder, created on
// first use. When it cannot be made, the value is still that folder, after an error line. Both hold the same folder.
extern const utils::Lazy<std::string> DATABASE_DIR;
extern const utils::Lazy<std::string> JOB_APPS_DATABASE_DIR;

}  // namespace dot::common
