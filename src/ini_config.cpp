/*
 * Defines the two package-wide values as recipes: a pointer to a build function for each, both
 * starting from kPackageName.
 */
#include "ini_config.hpp"

#include "qm_common/app_data.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace ini_config {
namespace {

std::string build_app_name() {
    return qm_common::app_folder_info(qm_string_utils::trim(kPackageName)).name;
}

qm_secure_storage::SecureStorageHandle build_secure_storage() {
    return qm_secure_storage::secure_storage_handle(kPackageName);
}

}  // namespace

// constinit has these objects ready before any dynamic initialization, so initializers of globals
// in other sources find them set up.
constinit const utils::Lazy<std::string> APP_NAME{&build_app_name};
constinit const utils::Lazy<qm_secure_storage::SecureStorageHandle> SECURE_STORAGE{&build_secure_storage};

}  // namespace ini_config
