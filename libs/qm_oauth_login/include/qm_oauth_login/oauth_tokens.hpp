#pragma once

#include <base/result.hpp>
#include <qm_secure_storage/secure_storage.hpp>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

// The stored sign-in state: the provider's access token (encrypted at rest), its expiry and scopes, and the
// signed-in user's claims, kept in the secure store under keys "oauthtoken" + suffix.
namespace qm_oauth_login::oauth_tokens {

// The nonce that marks an access token kept in plain.
inline constexpr std::string_view kPlainTokenNonce = "RAW";

struct OAuthAccessToken {
    std::string token;  // basE91 cipher text, or the plain token when the record's at_nonce is "RAW"
    std::uint64_t expiration_timestamp = 0;  // seconds since the Unix epoch after which the token is expired
    std::set<std::string> scopes;
};

struct OAuthToken {
    std::string app_label;  // kept for whoever made the record; never stored
    OAuthAccessToken access_token;
    std::string enc_key;   // the token key text of the keys settings
    std::string at_nonce;  // basE91 nonce of the encrypted token, or "RAW"
    std::string cipher;    // the salt of the secret cipher
    nlohmann::json user_info = nlohmann::json::object();
};

// Debug texts for log lines: the token, key, nonce and salt are masked.
std::string debug_text(const OAuthAccessToken& token);
std::string debug_text(const OAuthToken& token);

// The token key text under `environment` -> "oauthtoken" of the keys settings (a YAML text).
base::Result<std::string> oauth_token_key(std::string_view environment, std::string_view keys_text);

// Loads the stored record (the token still encrypted; the expiry is not looked at). Any failure, a missing entry
// among them, means there is no stored sign-in.
base::Result<OAuthToken> load_oauth_token(std::string_view environment, std::string_view keys_text,
                                          const qm_secure_storage::SecureStorageHandle& handle, std::string_view label);

// Stores the record's entries in the order nonce, user_info, accesstoken, expirationtimestamp, scopes; after a
// failure the stored entries are cleared and that failure is the result.
base::Result<void> save_oauth_token(const OAuthToken& token, const qm_secure_storage::SecureStorageHandle& handle);

// Deletes the stored entries. Only a failure to delete the access token or the expiry is reported; the first of
// them stops the clearing.
base::Result<void> clear_stored_token(const qm_secure_storage::SecureStorageHandle& handle);

// The access token in plain: as held for a "RAW" record, else decrypted.
base::Result<std::string> access_token_value(const OAuthToken& token);

// The claim `name` of the user while the token has not expired (a token expiring in the current second still
// counts) and only when it is a JSON string; the empty text otherwise.
std::string user_claim(const OAuthToken& token, std::string_view name);
std::string user_claim_at(const OAuthToken& token, std::string_view name, std::uint64_t now_seconds);

}  // namespace qm_oauth_login::oauth_tokens
