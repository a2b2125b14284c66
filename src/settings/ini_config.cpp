#include "settings/ini_config.hpp"

#include <cstdio>
#include <cstdlib>

#include "qm_common/app_data.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace settings {
namespace {

std::string build_app_name() {
    return qm_common::app_folder_info(qm_string_utils::trim(kPackageName)).name;
}

// Ends the process with `line` as the last output on standard error: queued log lines go first, and nothing
// runs afterwards that could write more.
[[noreturn]] void end_program_with(const std::string& line) {
    qm_logger::flush_logger();
    if (!line.empty())
        std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

vo_redi_zivir::FileCache build_file_cache() {
    auto folder = qm_common::local_app_data_path(APP_NAME.get(), "cache");
    if (folder.is_error()) {
        end_program_with(qm_logger::error_line(qm_logger::kFatal, "zelvora_desktop_free::ini_config", "FILE_CACHE",
                                               [] { return std::string("Cannot open file cache."); }));
    }
    // No download of this run has started yet: a partial file there is what an earlier run left when it ended.
    vo_redi_zivir::remove_partial_downloads(*folder);
    return vo_redi_zivir::FileCache{.folder = folder.release_value()};
}

qm_secure_storage::SecureStorageHandle build_secure_storage() {
    return qm_secure_storage::secure_storage_handle(kPackageName);
}

}  // namespace

constinit const utils::Lazy<std::string> APP_NAME{&build_app_name};
constinit const utils::Lazy<vo_redi_zivir::FileCache> FILE_CACHE{&build_file_cache};
constinit const utils::Lazy<qm_secure_storage::SecureStorageHandle> SECURE_STORAGE{&build_secure_storage};

}  // namespace settings
