#pragma once

#include <base/result.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// The user's credential store: generic credentials addressed by a target name and a user name, holding one text
// each. The back end is chosen by the build (the Secret Service where libsecret is present); where no store
// answers, every call fails with kCredentialStoreUnavailable and callers keep their data elsewhere.
namespace os {

// A credential value is counted as UTF-16 code units of two bytes each; longer values are refused.
inline constexpr std::size_t kCredentialValueLimitBytes = 2560;
// Limits of the two names, in bytes of their UTF-8 text.
inline constexpr std::size_t kCredentialUserLimitBytes = 513;
inline constexpr std::size_t kCredentialTargetLimitBytes = 32767;

// Error codes carried by base::Error::code().
inline constexpr int kCredentialNoEntry = 1;
inline constexpr int kCredentialStoreUnavailable = 2;
inline constexpr int kCredentialRefused = 3;  // over a size limit, not a UTF-8 text, or holding a NUL
inline constexpr int kCredentialStoreFailed = 4;

inline constexpr std::string_view kCredentialNoEntryText = "No matching entry found in secure storage";

struct CredentialAddress {
    std::string target;
    std::string user;
};

// Creates or overwrites the credential.
base::Result<void> write_credential(const CredentialAddress& address, std::string_view value);
// The stored text; kCredentialNoEntry when there is none.
base::Result<std::string> read_credential(const CredentialAddress& address);
// Removes the credential; kCredentialNoEntry when there is none.
base::Result<void> delete_credential(const CredentialAddress& address);

// The shared checks of every back end: the names' limits, then (for writes) the value's.
base::Result<void> check_credential_address(const CredentialAddress& address);
base::Result<void> check_credential_value(std::string_view value);

}  // namespace os
