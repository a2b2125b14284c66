#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_dbutils {

// One database's schema scripts: script i takes the schema from version i to version i + 1.
struct DbScriptEntry {
    std::string name;
    std::function<std::vector<std::string>()> scripts;
};

// The scripts of `db_name` from `version` on, back to back, followed by the UPDATE of db_version_ctrl to the
// newest version; nothing when the schema is current or the name has no entry.
std::optional<std::string> database_script_builder(std::string_view db_name, std::int64_t version,
                                                   const std::vector<DbScriptEntry>& providers);

}  // namespace qm_dbutils
