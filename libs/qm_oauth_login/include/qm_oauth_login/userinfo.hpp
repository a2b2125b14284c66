#pragma once

#include <qm_oauth_login/oauth_tokens.hpp>

#include <base/result.hpp>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace qm_oauth_login::oauth_tokens {

// One GET of the user-info endpoint with the record's access token as bearer: any JSON value of a 2xx answer,
// else the level-50 line "Request failed with status <code> <reason>: <body>" (empty when it would not be logged).
base::Result<nlohmann::json> get_userinfo(std::string_view url, const OAuthToken& token);

// Stores the claims in `token.user_info` (true when they are a JSON object); on failure leaves them unchanged
// and returns the level-50 line "Cannot unwrap User Info Payload. Error: " + the inner error.
base::Result<bool> refresh_userinfo(OAuthToken& token, std::string_view url);

}  // namespace qm_oauth_login::oauth_tokens
