/*
 * Reads the stored access token and removes the stored sign-in, both through the configured secure
 * storage.
 */
#include "app/parts/home_nav/sign_in_state.hpp"

#include "global_sec_const.hpp"
#include "ini_config.hpp"
#include "qm_logger/logger.hpp"
#include "qm_oauth_login/oauth_tokens.hpp"
#include "qm_secure_storage/secure_storage.hpp"

namespace app::parts::home_nav {

namespace {

// Loading needs the token keys, so an error in getting them is returned before the storage is
// touched.
base::Result<qm_oauth_login::oauth_tokens::OAuthToken> stored_sign_in(std::string_view app_name) {
    const auto& keys = global_sec_const::token_keys();
    if (keys.is_error())
        return keys.error();
    return qm_oauth_login::oauth_tokens::load_oauth_token("prod", keys.value(), ini_config::SECURE_STORAGE.get(),
                                                          app_name);
}

}  // namespace

// A key error, a failed load and an unobtainable token value all end as an empty string; callers
// cannot tell them apart.
std::string stored_access_token(std::string_view app_name) {
    auto token = stored_sign_in(app_name);
    if (token.is_error())
        return {};
    auto value = qm_oauth_login::oauth_tokens::access_token_value(token.value());
    return value ? value.release_value() : std::string();
}

void logout_user(std::string_view app_name) {
    const auto& storage = ini_config::SECURE_STORAGE.get();
    // A failed deletion is logged and does not stop the token step below.
    if (auto deleted = qm_secure_storage::delete_secret(storage, "user_uid"); deleted.is_error())
        qm_logger::log(qm_logger::kError, "zelvora_desktop_free::app::common::shared", "logout",
                       [&] { return "Error deleting stored id. Error " + deleted.error().text(); });
    // The stored token is cleared when it loads; the result of clearing it is dropped.
    if (stored_sign_in(app_name))
        (void)qm_oauth_login::oauth_tokens::clear_stored_token(storage);
}

}  // namespace app::parts::home_nav
