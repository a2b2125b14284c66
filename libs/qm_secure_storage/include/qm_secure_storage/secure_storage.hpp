#pragma once

#include <base/result.hpp>
#include <os/credential_store.hpp>
#include <os/private_files.hpp>

#include <set>
#include <string>
#include <string_view>

// Small text secrets of the user kept between runs: one entry per service and key in the user's credential store,
// or, for values the store refuses and wherever no store answers, in a protected file of the folder
// "qm_secure_storage/.ces" under the local application-data folder.
namespace qm_secure_storage {

// base::Error::code() of a read or delete of an entry that is not stored; its text is
// "No matching entry found in secure storage".
inline constexpr int kNoEntry = os::kCredentialNoEntry;
// base::Error::code() of a read that found something other than a regular file where the entry's protected file,
// or the user's data protection key, should be (a pipe, a folder, a link); the text names the path. Nothing the
// program does mends that, so it is not taken for an entry that is not stored.
inline constexpr int kNotAFile = os::kNotRegularFile;

struct SecureStorageHandle {
    std::string service;
    std::string user;  // the user's login name, at most 256 characters; "Unknown" when it cannot be read
};

SecureStorageHandle secure_storage_handle(std::string_view service);

base::Result<void> save_secret(const SecureStorageHandle& handle, std::string_view key, std::string_view value);
base::Result<std::string> read_secret(const SecureStorageHandle& handle, std::string_view key);
// Removes the entry and its protected file; fails with kNoEntry, changing nothing, when neither exists.
base::Result<void> delete_secret(const SecureStorageHandle& handle, std::string_view key);

// A set of texts stored as one compact JSON array of strings.
base::Result<void> save_secret_list(const SecureStorageHandle& handle, std::string_view key,
                                    const std::set<std::string>& values);
base::Result<std::set<std::string>> read_secret_json(const SecureStorageHandle& handle, std::string_view key);

}  // namespace qm_secure_storage
