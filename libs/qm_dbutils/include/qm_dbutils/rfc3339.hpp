#pragma once

#include <chrono>
#include <string>

namespace qm_dbutils {

// 2025-01-31T14:05:09.123+00:00: a fraction only when the time has one, with 3, 6 or 9 digits (the fewest
// that hold it exactly).
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

// The current time in that form.
std::string rfc3339_utc_now();

}  // namespace qm_dbutils
