#pragma once

#include <qm_oauth_login/oauth_tokens.hpp>

#include <base/result.hpp>
#include <shell/login_window.hpp>

#include <cstdint>
#include <string_view>

namespace qm_oauth_login::oauth_easy {

inline constexpr std::uint64_t kRenewalMarginSeconds = 600;
inline constexpr int kLoginAttempts = 11;       // with no stored sign-in
inline constexpr int kRenewals = 11;            // of a sign-in that expires within the margin
inline constexpr int kAttemptsPerRenewal = 12;  // the first and 11 repeats

// Signs the user in: reuses the stored sign-in (service `app_name`) while it stays valid for 600 more seconds,
// otherwise runs interactive logins in windows made by `windows`, stores the result and returns it. Blocks the
// calling (main) thread. The error texts are log lines (empty when they would not be logged). When the user
// closes a login window the process ends with exit status 0 and this does not return.
base::Result<oauth_tokens::OAuthToken> oauth_auto(std::string_view oauth_yaml, std::string_view app_name,
                                                  std::string_view keys_yaml, const shell::LoginWindowFactory& windows);

}  // namespace qm_oauth_login::oauth_easy
