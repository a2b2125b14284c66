#pragma once

#include <qm_oauth_login/oauth_config.hpp>
#include <qm_oauth_login/oauth_tokens.hpp>

#include <base/result.hpp>
#include <shell/login_window.hpp>

#include <string_view>

namespace qm_oauth_login::oauth {

inline constexpr std::string_view kProductName = "Zelvora";

// One interactive login attempt (authorization code with PKCE S256): a redirect server on loopback, a login window
// from `windows` on the provider's authorization page, the code exchange, the token encrypted with the key of
// `keys_yaml`, and the user's claims. Main thread only. When the user closes the login window the process ends
// at once with exit status 0. The redirect server is shut down whatever the outcome.
base::Result<oauth_tokens::OAuthToken> launch_auth_flow(const shell::LoginWindowFactory& windows,
                                                        const oauth_config::OAuthConfig& config,
                                                        std::string_view keys_yaml);

}  // namespace qm_oauth_login::oauth
