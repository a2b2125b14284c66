#include "utils/save_json.hpp"

#include <string>

#include "qm_common/app_data.hpp"
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace utils::save_json {

SaveJson SaveJson::create(std::string_view app_name, std::string_view folder, std::string_view file_name) {
    // A folder that cannot be made stays where it belongs, so that a save there fails and names it rather than
    // writing to the current folder.
    std::filesystem::path base = qm_common::local_app_data_location(app_name, folder);
    if (auto found = qm_common::local_app_data_path(app_name, folder); found.is_error()) {
        qm_logger::log(qm_logger::kError, "zelvora_desktop_free::utils::save_json", "new",
                       [&] { return "Error getting path " + found.error().text(); });
    }
    const auto name = qm_string_utils::trim(file_name);
    return SaveJson{.path = base / (name.empty() ? std::string_view("qm_json_file.json") : name)};
}

}  // namespace utils::save_json
