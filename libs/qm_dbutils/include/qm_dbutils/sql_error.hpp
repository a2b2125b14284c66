#pragma once

#include <base/result.hpp>

namespace qm_dbutils {

// Whether a statement failed because a row with the same primary key exists (and for no other reason).
[[nodiscard]] bool is_primary_key_conflict(const base::Error& error);

}  // namespace qm_dbutils
