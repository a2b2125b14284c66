#include <qm_oauth_login/oauth_easy.hpp>

#include <qm_oauth_login/oauth.hpp>
#include <qm_oauth_login/oauth_config.hpp>

#include "http_client.hpp"
#include "unix_time.hpp"

#include <qm_logger/logger.hpp>
#include <qm_secure_storage/secret_cipher.hpp>
#include <qm_secure_storage/secure_storage.hpp>

#include <cerrno>

namespace qm_oauth_login::oauth_easy {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth_easy";
constexpr std::string_view kFunction = "oauth_auto";

base::Error line_error(qm_logger::LogLevel level, const std::string& message) {
    return base::Error(qm_logger::error_line(level, kModule, kFunction, [&] { return message; }));
}

void log_line(qm_logger::LogLevel level, const std::string& message) {
    qm_logger::log(level, kModule, kFunction, [&] { return message; });
}

// The cipher's salt must be kept before a login is worth asking for: a store that refuses it (a locked keyring whose
// unlock prompt was dismissed, no keyring and no room for the protected files) refuses every later attempt too.
base::Result<void> require_working_store() {
    auto salt = qm_secure_storage::cipher_salt();
    if (salt.has_value())
        return {};
    return base::Error(
        "The secure storage (the Secret Service keyring, or the protected files where no keyring answers) refused "
        "to keep the sign-in. Unlock the keyring and start again. Error: " +
            salt.error().text(),
        salt.error().code());
}

base::Result<std::string> fetch_metadata_document(const std::string& url) {
    TRY(require_protected_endpoint(url));
    const HttpResponse response = TRY(http_send({url, {"Accept: application/json"}, std::nullopt}));
    if (response.status < 200 || response.status > 299)
        return base::Error("metadata request failed with status " + std::to_string(response.status));
    return response.body;
}

}  // namespace

base::Result<oauth_tokens::OAuthToken> oauth_auto(std::string_view oauth_yaml, std::string_view app_name,
                                                  std::string_view keys_yaml,
                                                  const shell::LoginWindowFactory& windows) {
    // 1. and 2. The settings, with the endpoints settled.
    auto config = oauth_config::get_oauth_config(oauth_yaml, fetch_metadata_document);
    if (!config) {
        return line_error(qm_logger::kFatal,
                          "Cannot initialize OAuth. Error reading YAML Config file. " + config.error().text());
    }
    // 3. and 4. The stored sign-in.
    const qm_secure_storage::SecureStorageHandle handle = qm_secure_storage::secure_storage_handle(app_name);
    auto stored = oauth_tokens::load_oauth_token("prod", keys_yaml, handle, oauth::kProductName);
    // Something other than a file where the stored sign-in or its key belongs (a pipe, a folder) was put there by
    // someone else: the sign-in ends, naming the path, rather than log in over it.
    if (stored.is_error() && stored.error().code() == qm_secure_storage::kNotAFile)
        return line_error(qm_logger::kFatal, "Cannot read the stored sign-in. Error: " + stored.error().text());

    // Without a token key or a store that keeps the sign-in no login can be kept: that is found before the user is
    // asked to log in, not after. Those failures, and a login window that cannot be made at all, end the sign-in:
    // another attempt cannot mend them.
    bool prepared = false;
    bool no_window = false;
    bool ports_held = false;
    const shell::LoginWindowFactory noted_windows = [&]() {
        auto window = windows();
        no_window = window.is_error();
        return window;
    };
    const auto login = [&]() -> base::Result<oauth_tokens::OAuthToken> {
        if (!prepared) {
            TRY(oauth_tokens::oauth_token_key("prod", keys_yaml));
            TRY(require_working_store());
            prepared = true;
        }
        auto token = oauth::launch_auth_flow(noted_windows, *config, keys_yaml);
        ports_held = token.is_error() && token.error().code() == EADDRINUSE;
        return token;
    };
    // Redirect ports that another program holds stay held: asking again only repeats the same failure.
    const auto worth_retrying = [&] { return prepared && !no_window && !ports_held; };

    // 5. No stored sign-in: up to 11 attempts.
    std::optional<oauth_tokens::OAuthToken> token;
    if (stored) {
        token = stored.release_value();
    } else {
        std::string last_failure = stored.error().text();
        for (int attempt = 0; attempt < kLoginAttempts && !token; ++attempt) {
            log_line(qm_logger::kVerbose, "FYI. Retry " + std::to_string(attempt) + "/" +
                                              std::to_string(kLoginAttempts - 1) + ". No stored token found: '" +
                                              last_failure + "'");
            auto attempted = login();
            if (attempted)
                token = attempted.release_value();
            else
                last_failure = attempted.error().text();
            if (!worth_retrying())
                break;
        }
        if (!token)
            return line_error(qm_logger::kError, "Authentication Error: " + last_failure);
    }

    // 6. Renew a token that expires within the margin.
    for (int renewal = 0;
         renewal < kRenewals && token->access_token.expiration_timestamp < unix_time_now() + kRenewalMarginSeconds;
         ++renewal) {
        log_line(qm_logger::kInfo, "Access Token is about to expire. Login again before token expire");
        (void)oauth_tokens::clear_stored_token(handle);
        auto renewed = login();
        for (int repeat = 0; !renewed && repeat < kAttemptsPerRenewal - 1 && worth_retrying(); ++repeat) {
            log_line(qm_logger::kWarning,
                     "Error from Login page. Try login page flow again. Error: " + renewed.error().text());
            renewed = login();
        }
        if (!renewed)
            return line_error(qm_logger::kError, "Authentication Error: " + renewed.error().text());
        token = renewed.release_value();
    }

    // 7. The final check, without margin.
    if (token->access_token.expiration_timestamp < unix_time_now()) {
        (void)oauth_tokens::clear_stored_token(handle);
        return line_error(qm_logger::kError, "Access Token is Expired. Login Again!");
    }
    // 9. Store it (a reused one too); a failed store leaves nothing stored but keeps the sign-in of this run.
    if (auto saved = oauth_tokens::save_oauth_token(*token, handle); saved.is_error())
        log_line(qm_logger::kWarning, "unable to save token data due to Error: " + saved.error().text());
    return std::move(*token);
}

}  // namespace qm_oauth_login::oauth_easy
