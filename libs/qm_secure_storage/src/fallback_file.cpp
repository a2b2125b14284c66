#include "fallback_file.hpp"

#include <os/data_protection.hpp>
#include <os/private_files.hpp>
#include <qm_common/app_data.hpp>
#include <qm_secure_storage/secure_storage.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm_secure_storage {

namespace {

base::Error file_error(const std::string& what, const std::string& path) {
    return base::Error(what + " " + path + ": " + std::strerror(errno), errno);
}

// No file: none at the path, or no folder on the way to it.
bool no_such_file(int error_number) {
    return error_number == ENOENT || error_number == ENOTDIR;
}

constexpr std::string_view kAppFolder = "qm_secure_storage";
constexpr std::string_view kFolder = ".ces";

}  // namespace

std::string fallback_file_path(std::string_view digest) {
    return qm_common::local_app_data_location(kAppFolder, kFolder) + "/" + std::string(digest);
}

base::Result<void> write_fallback_file(const std::string& path, std::string_view value) {
    // Only a value that goes to a file needs the folder: a working store must not depend on it.
    std::string folder = TRY(qm_common::local_app_data_path(kAppFolder, kFolder));
    if (::chmod(folder.c_str(), S_IRWXU) != 0)
        return file_error("Cannot restrict", folder);
    auto protected_bytes = os::user_data_protection().protect(value);
    if (protected_bytes.is_error())
        return protected_bytes.error().with_prefix("CryptProtectData failed: ");

    return os::replace_private_file(path, protected_bytes.value());
}

base::Result<std::string> read_fallback_file(const std::string& path) {
    // A pipe, a folder or a link in place of the file is refused unread, never waited on or followed.
    base::Result<os::RegularFile> file = os::read_regular_file(path, {.refuse_symbolic_link = true});
    if (file.is_error() && no_such_file(file.error().code()))
        return base::Error(std::string(os::kCredentialNoEntryText), kNoEntry);
    if (file.is_error())
        return file.release_error();
    const std::string& bytes = file.value().bytes;
    auto value = os::user_data_protection().unprotect(bytes);
    if (value.is_error())
        return value.error().with_prefix("CryptUnprotectData failed: ");
    if (!qm_string_utils::is_valid_utf8(value.value())) {
        OPENSSL_cleanse(value.value().data(), value.value().size());
        return base::Error("The protected value in " + path + " is not a UTF-8 text");
    }
    return value;
}

base::Result<bool> remove_fallback_file(const std::string& path) {
    if (::unlink(path.c_str()) == 0)
        return true;
    if (no_such_file(errno))
        return false;
    return file_error("Cannot delete", path);
}

}  // namespace qm_secure_storage
