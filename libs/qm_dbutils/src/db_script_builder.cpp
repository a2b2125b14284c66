/*
 * Builds the one script that brings a database from its current version to the newest. It finds
 * the provider whose name matches exactly, joins the scripts that version has not had yet and
 * appends an update of the recorded version. An empty optional means bad input, an unknown
 * database or nothing left to apply.
 */
#include <qm_dbutils/db_script_builder.hpp>

#include <qm_dbutils/rfc3339.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <algorithm>

namespace qm_dbutils {

namespace {
constexpr std::string_view kModule = "qm_dbutils::db_script_builder";
constexpr std::string_view kFunction = "database_script_builder";
}  // namespace

std::optional<std::string> database_script_builder(std::string_view db_name, std::int64_t version,
                                                   const std::vector<DbScriptEntry>& providers) {
    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [&] {
        return "Getting DB Script for db: '" + std::string(db_name) + "' version: '" + std::to_string(version) + "'";
    });
    if (version < 0 || qm_string_utils::trim(db_name).empty() || providers.empty())
        return std::nullopt;

    const auto entry = std::find_if(providers.begin(), providers.end(),
                                    [&](const DbScriptEntry& candidate) { return candidate.name == db_name; });
    if (entry == providers.end()) {
        qm_logger::log(qm_logger::kWarning, kModule, kFunction,
                       [&] { return "No function with scripts for db '" + std::string(db_name) + "'"; });
        return std::nullopt;
    }

    const std::vector<std::string> scripts = entry->scripts();
    // The cast is sound because negative versions were turned away above. A version equal to the
    // number of scripts is up to date.
    if (static_cast<std::uint64_t>(version) >= scripts.size())
        return std::nullopt;

    std::string script;
    // With three scripts and version 1, scripts[1] and scripts[2] are joined and current_version
    // becomes 3. Nothing is put between them, so each script must end its own last statement.
    for (std::size_t i = static_cast<std::size_t>(version); i < scripts.size(); ++i)
        script += scripts[i];
    // Too short to hold a statement: nothing to record a version for.
    if (qm_string_utils::trim(script).size() > 12) {
        script += "UPDATE db_version_ctrl SET current_version = " + std::to_string(scripts.size()) +
                  ", current_release = 1, install_date_utc = '" + rfc3339_utc_now() + "';";
    }
    return script;
}

}  // namespace qm_dbutils
