#include <qm_oauth_login/oauth.hpp>

#include <qm_oauth_login/pkce.hpp>
#include <qm_oauth_login/redirect_server.hpp>
#include <qm_oauth_login/token_exchange.hpp>
#include <qm_oauth_login/userinfo.hpp>

#include "http_client.hpp"

#include <qm_logger/logger.hpp>
#include <qm_secure_storage/secret_cipher.hpp>

#include <cstdlib>

namespace qm_oauth_login::oauth {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth";
constexpr std::size_t kStateLength = 16;
constexpr std::size_t kNonceLength = 16;

void log_verbose(std::string_view function, std::string_view message) {
    qm_logger::log(qm_logger::kVerbose, kModule, function, [&] { return std::string(message); });
}

// The user closing the login window is their answer to the whole sign-in: the program ends, and successfully.
[[noreturn]] void end_process_on_close() {
    log_verbose("run_event_loop", "Login Window Close and Exit Requested");
    qm_logger::flush_logger();
    std::_Exit(0);
}

std::string userinfo_url(const oauth_config::OAuthConfig& config) {
    return config.metadata.userinfo_endpoint.value_or("https://" + config.domain + "/userinfo");
}

}  // namespace

base::Result<oauth_tokens::OAuthToken> launch_auth_flow(const shell::LoginWindowFactory& windows,
                                                        const oauth_config::OAuthConfig& config,
                                                        std::string_view keys_yaml) {
    // 1. PKCE, then the state.
    const Pkce pkce = make_pkce();
    const std::string state = random_alphanumeric(kStateLength);

    // 2. The window's event loop, whose wake-up the redirect server gets; 3. the redirect server. The listener is
    // declared after the window so that it is shut down first.
    std::unique_ptr<shell::LoginWindow> window = TRY(windows());
    shell::LoginWindow* wake_target = window.get();
    RedirectListener listener = TRY(listen_for_auth_code(
        config.redirect_ports, config.redirect_path, [wake_target] { wake_target->wake(); }, state));

    // 4. The authorization page in the login window.
    const std::string redirect_uri = oauth_config::redirect_uri_for_port(config, listener.port());
    log_verbose("open_auth0_webview_login", "Opening login page");
    TRY(require_protected_endpoint(config.metadata.authorization_endpoint));
    const std::string url = authorization_url(
        config.metadata.authorization_endpoint,
        {config.client_id, redirect_uri, config.scope, pkce.challenge, random_alphanumeric(kNonceLength), state});

    // 5. and 6. The window's loop runs until the redirect arrived or the user closed it.
    const shell::LoginWindowEnd end = TRY(window->show({std::string(kProductName) + " Login", url, 1024, 768}));
    if (end == shell::LoginWindowEnd::ClosedByUser)
        end_process_on_close();

    // 7. The code (or the provider's refusal) is already in the channel.
    log_verbose("launch_auth_flow", "Waiting for authorization code from server thread...");
    const std::string code = TRY(listener.receive_code());
    listener.stop();

    // 8. The exchange.
    oauth_tokens::OAuthAccessToken access =
        TRY(exchange_code_for_token({config.client_id, config.client_secret, config.metadata.authorization_endpoint,
                                     config.metadata.token_endpoint, redirect_uri, code, pkce.verifier}));

    // 9. The token, encrypted for storage.
    const std::string key = TRY(oauth_tokens::oauth_token_key("prod", keys_yaml));
    const std::string salt = TRY(qm_secure_storage::cipher_salt());
    qm_secure_storage::EncryptedSecret encrypted = TRY(qm_secure_storage::encrypt_secret(salt, key, access.token));
    access.token = std::move(encrypted.cipher_text);
    oauth_tokens::OAuthToken token{std::string(kProductName), std::move(access), key, std::move(encrypted.nonce), salt,
                                   nlohmann::json::object()};

    // 10. The claims; without them the token still stands, with empty claims.
    (void)oauth_tokens::refresh_userinfo(token, userinfo_url(config));
    return token;
}

}  // namespace qm_oauth_login::oauth
