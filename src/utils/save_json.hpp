#pragma once

#include <filesystem>
#include <string_view>

namespace utils::save_json {

// A JSON settings file in a sub-folder of the per-user folder of the application `app_name`.
struct SaveJson {
    std::filesystem::path path;

    // The file in the named sub-folder (created when missing); a blank file name gives "qm_json_file.json".
    // When the folder cannot be made the error is logged and the path still lies in it, so a save there fails.
    // Logged under "new", the name this step has always had in the log.
    [[nodiscard]] static SaveJson create(std::string_view app_name, std::string_view folder,
                                         std::string_view file_name);
};

}  // namespace utils::save_json
