#pragma once

#include <string>
#include <string_view>

// What the pages ask of the stored sign-in, which the start-up keeps in the secure store.
namespace operations {

// The stored access token, or an empty text when there is none or it cannot be read. Slow (it derives the
// decryption key): call it once, off the UI thread.
std::string stored_access_token(std::string_view app_name);

// Clears the stored user id and sign-in. Blocks on the secure store: run it off the UI thread.
void clear_sign_in();

}  // namespace operations
