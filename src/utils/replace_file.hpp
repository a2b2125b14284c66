#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.hpp"

namespace utils {

// Writes the bytes to a temporary file beside the target and renames it into place, so a crash mid-write
// leaves either the old file or the new one, never a torn one. The file is the user's alone (0600).
[[nodiscard]] base::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace utils
