#pragma once

#include <filesystem>
#include <string_view>

namespace utils::save_json {

// A JSON settings file in a sub-folder of the per-user folder.
struct SaveJson {
    std::filesystem::path path;

    // The file in the named sub-folder (created when missing); a blank file name gives "qm_json_file.json".
    // When the folder cannot be had the error is logged and the current folder is used.
    [[nodiscard]] static SaveJson create(std::string_view folder, std::string_view file_name);
};

}  // namespace utils::save_json
