#include "dot/common.hpp"

#include "qm_common/app_data.hpp"
#include "qm_logger/logger.hpp"
#include "settings/ini_config.hpp"

namespace dot::common {
namespace {

// A folder that cannot be made stays where it belongs, so that opening the database there fails and names it:
// a folder "db" under the current one could belong to anyone.
std::string database_dir(std::string_view function, std::string_view failure) {
    auto folder = qm_common::local_app_data_path(settings::APP_NAME.get(), "db");
    if (folder.has_value())
        return std::move(folder).value();
    qm_logger::log(qm_logger::kError, "zelvora_desktop_free::dot::common", function,
                   [&] { return std::string(failure) + ". Error: '" + folder.error().text() + "'"; });
    return qm_common::local_app_data_location(settings::APP_NAME.get(), "db");
}

std::string build_database_dir() {
    return database_dir("DATABASE_DIR", "Error getting default data db path");
}

std::string build_job_apps_database_dir() {
    return database_dir("JOB_APPS_DATABASE_DIR", "Error getting kestrune_srv data db path");
}

}  // namespace

constinit const utils::Lazy<std::string> DATABASE_DIR{&build_database_dir};
constinit const utils::Lazy<std::string> JOB_APPS_DATABASE_DIR{&build_job_apps_database_dir};

}  // namespace dot::common
