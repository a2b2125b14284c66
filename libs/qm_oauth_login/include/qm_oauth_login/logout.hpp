#pragma once

#include <qm_secure_storage/secure_storage.hpp>

#include <functional>
#include <string_view>

namespace qm_oauth_login {

// Signs the user out for good: deletes the stored user id ("user_uid"), every stored sign-in entry, then asks
// the main window to close through `close_window`. A failing step never stops the later ones.
void logout(const qm_secure_storage::SecureStorageHandle& handle, const std::function<void()>& close_window);

}  // namespace qm_oauth_login
