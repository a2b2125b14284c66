#pragma once

#include <base/result.hpp>

#include <string>
#include <string_view>

// The cipher that keeps the access token at rest: AES-256-GCM under a key derived with PBKDF2-HMAC-SHA-256
// (100,000 iterations) from a configured key text and the salt kept in the secure store; texts are basE91.
namespace qm_secure_storage {

// The salt: the entry "SALT" of the service "secret_cipher_service", 12 characters of A-Z, a-z and 0-9, drawn
// and stored only when no such entry exists. Any other read failure, and a salt that cannot be stored, is an error.
base::Result<std::string> cipher_salt();

struct EncryptedSecret {
    std::string cipher_text;  // basE91 of the encrypted bytes followed by the 16-byte tag
    std::string nonce;        // basE91 of the 12-byte nonce
};

base::Result<EncryptedSecret> encrypt_secret(std::string_view salt, std::string_view key_text,
                                             std::string_view plain_text);
// A wrong key or salt, a changed or cut text and a nonce that is not 12 bytes all fail.
base::Result<std::string> decrypt_secret(std::string_view salt, std::string_view cipher_text, std::string_view nonce,
                                         std::string_view key_text);

}  // namespace qm_secure_storage
