#pragma once

#include <base/result.hpp>

#include <string>
#include <string_view>

// The protected files that hold values the credential store does not: one per entry, named by its digest.
namespace qm_secure_storage {

// The path of the entry's own file in ".ces"; the folder is left alone.
std::string fallback_file_path(std::string_view digest);

// Protects the value and puts it in place through a temporary file and a rename; the file is owner-only, and so is
// the folder, made here when missing.
base::Result<void> write_fallback_file(const std::string& path, std::string_view value);
// The value, or kNoEntry when the file does not exist.
base::Result<std::string> read_fallback_file(const std::string& path);
// Whether a file was there to remove.
base::Result<bool> remove_fallback_file(const std::string& path);

}  // namespace qm_secure_storage
