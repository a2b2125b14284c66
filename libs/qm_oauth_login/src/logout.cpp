#include <qm_oauth_login/logout.hpp>

#include <qm_logger/logger.hpp>

#include <array>
#include <string>

namespace qm_oauth_login {

void logout(const qm_secure_storage::SecureStorageHandle& handle, const std::function<void()>& close_window) {
    // 1. The stored user id.
    if (auto deleted = qm_secure_storage::delete_secret(handle, "user_uid"); deleted.is_error()) {
        qm_logger::log(qm_logger::kError, "zelvora_desktop_free::app::common::shared", "logout",
                       [&] { return "Error deleting stored id. Error " + deleted.error().text(); });
    }
    // 2. Every sign-in entry, one by one: a record that no longer loads (no token key, a missing entry) must not
    // leave a token behind.
    constexpr std::array<std::string_view, 5> kSuffixes{"nonce", "user_info", "accesstoken", "scopes",
                                                        "expirationtimestamp"};
    for (std::string_view suffix : kSuffixes)
        (void)qm_secure_storage::delete_secret(handle, "oauthtoken" + std::string(suffix));
    // 3. The main window.
    if (close_window)
        close_window();
}

}  // namespace qm_oauth_login
