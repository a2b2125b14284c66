/*
 * Reads and clears the stored sign-in. Reading goes from the decryption keys to the stored token
 * and then to its access value, and a failure at either of the first two steps ends in an empty
 * text.
 */
#include "operations/sign_in_op.hpp"

#include "qm_oauth_login/logout.hpp"
#include "qm_oauth_login/oauth_tokens.hpp"
#include "settings/ini_config.hpp"
#include "settings/sign_in_settings.hpp"

namespace operations {

std::string stored_access_token(std::string_view app_name) {
    const auto& keys = settings::token_keys();
    if (keys.is_error())
        return {};
    const auto token =
        qm_oauth_login::oauth_tokens::load_oauth_token("prod", keys.value(), settings::SECURE_STORAGE.get(), app_name);
    if (token.is_error())
        return {};
    auto value = qm_oauth_login::oauth_tokens::access_token_value(token.value());
    // A stored token can lack an access value; that too reads as empty.
    return value ? value.release_value() : std::string();
}

void clear_sign_in() {
    // The window is closed afterwards, on the UI thread.
    qm_oauth_login::logout(settings::SECURE_STORAGE.get(), [] {});
}

}  // namespace operations
