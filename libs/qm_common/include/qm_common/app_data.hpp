#pragma once

#include <base/result.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm_common {

// A base folder and the sub-folders callers ask for below it. The process has one over the per-user local
// application-data folder (local_app_data_path); tests make their own.
class AppDataFolder {
public:
    explicit AppDataFolder(std::filesystem::path base) : base_(std::move(base)) {}

    // The base joined with each given sub-folder that is not blank (trimmed), created on disk with its parents.
    // Every folder it creates is 0700, and the named sub-folders are made 0700 when they are the user's own.
    [[nodiscard]] base::Result<std::string> path(std::optional<std::string_view> first = {},
                                                 std::optional<std::string_view> second = {}) const;
    // The same text, leaving the disk alone.
    [[nodiscard]] std::string location(std::optional<std::string_view> first = {},
                                       std::optional<std::string_view> second = {}) const;

private:
    std::filesystem::path base_;
};

// The per-user local application-data folder (read once per run) with up to two sub-folders, created on disk.
base::Result<std::string> local_app_data_path(std::optional<std::string_view> first = {},
                                              std::optional<std::string_view> second = {});
// Where local_app_data_path would put that folder, without creating it.
std::string local_app_data_location(std::optional<std::string_view> first = {},
                                    std::optional<std::string_view> second = {});

struct AppFolderInfo {
    std::optional<std::string> folder;
    std::string name;
};

// The folder that holds the running program and that folder's name; falls back to the current folder, then the
// user profile folder, and to the trimmed application name (or ".") when no name can be had. Never fails.
AppFolderInfo app_folder_info(std::string_view app_name);

// The same rule over a given path (the program file, or one of the fallbacks).
AppFolderInfo app_folder_info_of(const std::optional<std::filesystem::path>& path, std::string_view app_name);

}  // namespace qm_common
