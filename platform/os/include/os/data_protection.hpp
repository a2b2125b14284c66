#pragma once

#include <base/result.hpp>

#include <filesystem>
#include <string>
#include <string_view>

// Per-user protection of data at rest: only the same user on the same machine can open it again. The bytes are
// sealed with AES-256-GCM under a random key of the user, kept in an owner-only file of an owner-only folder.
namespace os {

class DataProtection {
public:
    // The key lives in `key_folder` (made 0700) as a 0600 file, created on first use.
    explicit DataProtection(std::filesystem::path key_folder);

    // Nonce, sealed bytes and tag, in that order.
    [[nodiscard]] base::Result<std::string> protect(std::string_view plain) const;
    // Fails when the data was changed, cut short or sealed under another key.
    [[nodiscard]] base::Result<std::string> unprotect(std::string_view sealed) const;

private:
    [[nodiscard]] base::Result<std::string> user_key() const;

    std::filesystem::path key_folder_;
};

// The user's key folder under the local application-data folder, looked up at each call.
DataProtection user_data_protection();

}  // namespace os
