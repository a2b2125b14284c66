/*
 * Keeps an OAuthToken in the secure storage as five separate entries and rebuilds it from them.
 * The encryption key is not among the entries: each load takes it from the keys YAML and the salt
 * from cipher_salt, so both must still be the ones the token was encrypted with. A failed save
 * clears the entries again. The access token stays in its stored form until access_token_value
 * decrypts it, and user claims are given out only while the token has not expired.
 */
#include <qm_oauth_login/oauth_tokens.hpp>

#include <qm_logger/logger.hpp>
#include <qm_secure_storage/secret_cipher.hpp>
#include <qm_yaml_utils/yaml.hpp>

#include <chrono>
#include <limits>

namespace qm_oauth_login::oauth_tokens {

namespace {

using qm_secure_storage::SecureStorageHandle;

constexpr std::string_view kModule = "qm_oauth_login::oauth_tokens";

// Saving, loading and clearing all build their entry names here: "nonce" becomes
// "oauthtokennonce". With another prefix, sign-ins stored earlier would not be found.
std::string entry_key(std::string_view suffix) {
    return "oauthtoken" + std::string(suffix);
}

// An unsigned 64-bit decimal with an optional leading plus sign, nothing else.
base::Result<std::uint64_t> parse_expiry(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return base::Error("cannot parse integer from empty string");
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return base::Error("invalid digit found in string");
        auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned overflow wraps silently. The maximum is
        // 18446744073709551615: the value 1844674407370955161 may still take the digit 5, but for
        // 6 the bound drops to 1844674407370955160 and the text is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return base::Error("number too large to fit in target type");
        value = value * 10 + digit;
    }
    return value;
}

base::Result<nlohmann::json> parse_json(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        return base::Error(error.what());
    }
}

// dump throws on a string that is not valid UTF-8. Returned as an error instead, it lets
// save_oauth_token clear the entries already written.
base::Result<std::string> compact_json(const nlohmann::json& value) {
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return base::Error(error.what());
    }
}

base::Result<void> save_entries(const OAuthToken& token, const SecureStorageHandle& handle) {
    TRY(qm_secure_storage::save_secret(handle, entry_key("nonce"), token.at_nonce));
    const std::string user_info = TRY(compact_json(token.user_info));
    TRY(qm_secure_storage::save_secret(handle, entry_key("user_info"), user_info));
    TRY(qm_secure_storage::save_secret(handle, entry_key("accesstoken"), token.access_token.token));
    TRY(qm_secure_storage::save_secret(handle, entry_key("expirationtimestamp"),
                                       std::to_string(token.access_token.expiration_timestamp)));
    TRY(qm_secure_storage::save_secret_list(handle, entry_key("scopes"), token.access_token.scopes));
    return {};
}

std::string quoted_set(const std::set<std::string>& values) {
    std::string text = "{";
    for (const std::string& value : values) {
        if (text.size() > 1)
            text += ", ";
        text += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return text + "}";
}

}  // namespace

std::string debug_text(const OAuthAccessToken& token) {
    return "OAuthAccessToken { token: \"***Access Token***\", expiration_timestamp: " +
           std::to_string(token.expiration_timestamp) + ", scopes: " + quoted_set(token.scopes) + " }";
}

// The token, key, nonce and cipher are replaced by fixed texts, but user_info is written out in
// full. Invalid UTF-8 in it is replaced, so that it cannot make dump throw.
std::string debug_text(const OAuthToken& token) {
    return "OAuthToken { access_token: " + debug_text(token.access_token) +
           ", enc_key: \"***Key***\", at_nonce: \"***AT Nonce***\", cipher: \"***Cipher***\", user_info: " +
           token.user_info.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " }";
}

base::Result<std::string> oauth_token_key(std::string_view environment, std::string_view keys_text) {
    YAML::Node keys = TRY(qm_yaml_utils::load_yaml(keys_text));
    try {
        YAML::Node key = keys[std::string(environment)]["oauthtoken"];
        if (key.IsScalar())
            return key.as<std::string>();
    } catch (const YAML::Exception&) {
        // A member of another shape is the same as a missing one.
    }
    return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "new",
                                             [] { return "No OAuth Encryption Key in KEYS YAML file"; }));
}

// The key is looked up first, so a missing one is reported before the storage is read. An entry
// that cannot be read or parsed fails the whole load, and no partly filled token is returned. An
// expired token loads normally: comparing the time is left to oauth_auto.
base::Result<OAuthToken> load_oauth_token(std::string_view environment, std::string_view keys_text,
                                          const SecureStorageHandle& handle, std::string_view label) {
    std::string key = TRY(oauth_token_key(environment, keys_text));
    std::string token_text = TRY(qm_secure_storage::read_secret(handle, entry_key("accesstoken")));
    const std::string expiry_text = TRY(qm_secure_storage::read_secret(handle, entry_key("expirationtimestamp")));
    std::uint64_t expiry = TRY(parse_expiry(expiry_text));
    std::set<std::string> scopes = TRY(qm_secure_storage::read_secret_json(handle, entry_key("scopes")));
    std::string nonce = TRY(qm_secure_storage::read_secret(handle, entry_key("nonce")));
    std::string salt = TRY(qm_secure_storage::cipher_salt());
    const std::string user_info_text = TRY(qm_secure_storage::read_secret(handle, entry_key("user_info")));
    nlohmann::json user_info = TRY(parse_json(user_info_text));
    return OAuthToken{std::string(label), {std::move(token_text), expiry, std::move(scopes)},
                      std::move(key),     std::move(nonce),
                      std::move(salt),    std::move(user_info)};
}

base::Result<void> save_oauth_token(const OAuthToken& token, const SecureStorageHandle& handle) {
    base::Result<void> saved = save_entries(token, handle);
    // The entries are written one by one, so a failure midway could leave a new nonce beside an
    // old access token. The caller gets the error of the save, whatever the clearing does.
    if (saved.is_error())
        (void)clear_stored_token(handle);
    return saved;
}

// Failures for the nonce, user info and scopes are ignored; the result speaks for the access token
// and the expiry. When the access token cannot be deleted, the scopes and the expiry are not
// tried.
base::Result<void> clear_stored_token(const SecureStorageHandle& handle) {
    (void)qm_secure_storage::delete_secret(handle, entry_key("nonce"));
    (void)qm_secure_storage::delete_secret(handle, entry_key("user_info"));
    TRY(qm_secure_storage::delete_secret(handle, entry_key("accesstoken")));
    (void)qm_secure_storage::delete_secret(handle, entry_key("scopes"));
    return qm_secure_storage::delete_secret(handle, entry_key("expirationtimestamp"));
}

base::Result<std::string> access_token_value(const OAuthToken& token) {
    if (token.at_nonce == kPlainTokenNonce)
        return token.access_token.token;
    return qm_secure_storage::decrypt_secret(token.cipher, token.access_token.token, token.at_nonce, token.enc_key);
}

std::string user_claim(const OAuthToken& token, std::string_view name) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A clock set before 1970 gives a negative count, which would wrap to a huge unsigned number
    // and make tokens look expired; it counts as 0.
    return user_claim_at(token, name, now < 0 ? 0 : static_cast<std::uint64_t>(now));
}

// The expiry second itself still counts: with expiry 100, a claim is returned at 100 but not at
// 101. An expired token and a missing or non-string claim all give an empty text, just like a
// claim that is empty.
std::string user_claim_at(const OAuthToken& token, std::string_view name, std::uint64_t now_seconds) {
    if (token.access_token.expiration_timestamp < now_seconds || !token.user_info.is_object())
        return {};
    auto member = token.user_info.find(std::string(name));
    if (member == token.user_info.end() || !member->is_string())
        return {};
    return member->get<std::string>();
}

}  // namespace qm_oauth_login::oauth_tokens
