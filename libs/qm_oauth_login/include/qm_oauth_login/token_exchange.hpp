#pragma once

#include <qm_oauth_login/oauth_tokens.hpp>

#include <base/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm_oauth_login::oauth {

inline constexpr std::size_t kMinimumAccessTokenSize = 32;
inline constexpr std::uint64_t kDefaultTokenLifetimeSeconds = 36000;

struct CodeExchange {
    std::string client_id;
    std::optional<std::string> client_secret;  // HTTP Basic when set, client_id in the body otherwise
    std::string authorization_endpoint;
    std::string token_endpoint;
    std::string redirect_uri;
    std::string code;
    std::string code_verifier;
};

// The authorization-code grant with the PKCE verifier; the token comes back in plain, its expiry absolute.
base::Result<oauth_tokens::OAuthAccessToken> exchange_code_for_token(const CodeExchange& exchange);

// Reads a token endpoint's answer taken at `now` (Unix seconds): a token response for a 2xx status, the
// provider's error (its "error" code and description) otherwise. Tokens under 32 bytes are refused.
base::Result<oauth_tokens::OAuthAccessToken> parse_token_response(long status, std::string_view body,
                                                                  std::uint64_t now);

}  // namespace qm_oauth_login::oauth
