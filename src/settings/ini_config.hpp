#pragma once

#include <string>

#include "qm_secure_storage/secure_storage.hpp"
#include "utils/lazy.hpp"
#include "vo_redi_zivir/cache.hpp"

namespace settings {

// The package name; the secure store keys its entries by it wherever the program is installed.
inline constexpr std::string_view kPackageName = "zelvora-desktop-free";

// The name of the per-user folder: the name of the folder that holds the program file.
extern const utils::Lazy<std::string> APP_NAME;

// The cache of downloaded files in the sub-folder "cache" of the per-user folder. When that folder cannot be made
// the program ends with a non-zero status, the level-60 line "Cannot open file cache." its last word on stderr.
extern const utils::Lazy<vo_redi_zivir::FileCache> FILE_CACHE;

// The secure store's handle for the package name, the same wherever the program is installed.
extern const utils::Lazy<qm_secure_storage::SecureStorageHandle> SECURE_STORAGE;

}  // namespace settings
