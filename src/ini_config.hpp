#pragma once

#include <string>

#include "qm_secure_storage/secure_storage.hpp"
#include "utils/lazy.hpp"

namespace ini_config {

// The package name; the secure store keys its entries by it wherever the program is installed.
inline constexpr std::string_view kPackageName = "zelvora-desktop-free";

// The name of the per-user folder: the name of the folder that holds the program file.
extern const utils::Lazy<std::string> APP_NAME;

// The secure store's handle for the package name, the same wherever the program is installed.
extern const utils::Lazy<qm_secure_storage::SecureStorageHandle> SECURE_STORAGE;

}  // namespace ini_config
