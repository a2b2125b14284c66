#pragma once

#include <filesystem>
#include <optional>

// The per-user and per-process folders the program asks the system for.
namespace os {

// The per-user local application-data folder: LOCALAPPDATA when set, else $XDG_DATA_HOME (when absolute), else
// ~/.local/share; "." when none of them can be had. Read at each call; the folder may not exist yet.
std::filesystem::path local_app_data_folder();

// The full path of the running program file.
std::optional<std::filesystem::path> program_file_path();

// The current working folder.
std::optional<std::filesystem::path> current_folder();

// The user's profile (home) folder: USERPROFILE when set and not empty, else HOME, else the password database.
std::optional<std::filesystem::path> user_profile_folder();

}  // namespace os
