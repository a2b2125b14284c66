/*
 * Seals short texts with AES-256-GCM and opens them again, under a key that PBKDF2 derives from
 * the caller's key text and a salt. Both directions go through derive_key, so a text opens only
 * with the salt and key text it was sealed with. Each sealing draws its own nonce and hands it
 * back beside the cipher text, both in base91, and the caller must keep the two together. The salt
 * that cipher_salt supplies lives in secure storage and is made on first use.
 */
#include <qm_secure_storage/secret_cipher.hpp>

#include <os/random.hpp>
#include <qm_logger/logger.hpp>
#include <qm_obfuscator/base91.hpp>
#include <qm_secure_storage/secure_storage.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace qm_secure_storage {

namespace {

constexpr std::string_view kModule = "qm_secure_storage::secure_storage";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Neither this count nor the salt travels with a sealed text, so changing the count makes texts
// sealed earlier unreadable.
constexpr int kIterations = 100'000;
// Twelve symbols drawn from 62 give about 71 bits (12 x 5.95).
constexpr std::size_t kSaltLength = 12;
constexpr std::string_view kSaltSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Wipes the derived key when it goes out of scope.
struct DerivedKey {
    // Full size from the start, so PBKDF2 writes in place and no reallocation leaves an unwiped
    // copy of the key behind.
    std::string bytes = std::string(kKeySize, '\0');
    bool ok = false;
    ~DerivedKey() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    [[nodiscard]] const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes.data()); }
};

void derive_key(std::string_view salt, std::string_view key_text, DerivedKey& key) {
    // OpenSSL returns 1 on success; otherwise `ok` is false and the bytes must not be used as a
    // key, so callers test it first.
    key.ok = PKCS5_PBKDF2_HMAC(key_text.data(), static_cast<int>(key_text.size()),
                               reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                               kIterations, EVP_sha256(), static_cast<int>(kKeySize),
                               reinterpret_cast<unsigned char*>(key.bytes.data())) == 1;
}

// The logged entry has an empty message; the reason travels only in the returned error.
base::Error decryption_failure(const char* reason) {
    qm_logger::log(qm_logger::kError, kModule, "decrypt_secret", [] { return std::string(); });
    return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "decrypt_secret",
                                             [=] { return std::string("Decryption failed. Error: ") + reason; }));
}

base::Error encryption_failure(const char* reason) {
    return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "encrypt_secret", [=] {
        return std::string("Unable to encrypt secret. Error: ") + reason;
    }));
}

}  // namespace

base::Result<std::string> cipher_salt() {
    const SecureStorageHandle handle = secure_storage_handle("secret_cipher_service");
    base::Result<std::string> stored = read_secret(handle, "SALT");
    // Only a salt that does not exist is drawn anew: replacing one would make every stored token unreadable.
    if (stored.has_value() || stored.error().code() != kNoEntry)
        return stored;
    std::string salt = TRY(os::random_text(kSaltLength, kSaltSymbols));
    // The salt is handed out only once it is stored. Otherwise texts could be sealed under a salt
    // that the next call would not find.
    base::Result<void> saved = save_secret(handle, "SALT", salt);
    if (saved.is_error()) {
        std::string line = qm_logger::error_line(qm_logger::kFatal, kModule, "new",
                                                 [] { return "Cannot securely save encryption data!"; });
        // The storage error's code is kept, so a caller can still tell the cause behind the longer
        // text.
        return base::Error(line + saved.error().text(), saved.error().code());
    }
    return salt;
}

base::Result<EncryptedSecret> encrypt_secret(std::string_view salt, std::string_view key_text,
                                             std::string_view plain_text) {
    DerivedKey key;
    derive_key(salt, key_text, key);
    if (!key.ok)
        return encryption_failure("key derivation failed");
    std::string nonce = TRY(os::random_bytes(kNonceSize));

    // The tag goes right behind the encrypted bytes: a 16-byte text gives 32 bytes, with the tag
    // at offset 16.
    std::string sealed(plain_text.size() + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(sealed.data());
    int length = 0;
    int final_length = 0;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The size is checked before it is narrowed to int, and the chain stops at the first failure,
    // so a null context is never used. The tag exists only after the final step, hence its place
    // at the end.
    bool ok = context && plain_text.size() < static_cast<std::size_t>(INT32_MAX) - kTagSize &&
              EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                 reinterpret_cast<const unsigned char*>(nonce.data())) == 1 &&
              EVP_EncryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(plain_text.data()),
                                static_cast<int>(plain_text.size())) == 1 &&
              EVP_EncryptFinal_ex(context.get(), out + length, &final_length) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + plain_text.size()) == 1;
    if (!ok)
        return encryption_failure("the cipher refused the text");
    return EncryptedSecret{qm_obfuscator::encode_base91(sealed), qm_obfuscator::encode_base91(nonce)};
}

base::Result<std::string> decrypt_secret(std::string_view salt, std::string_view cipher_text, std::string_view nonce,
                                         std::string_view key_text) {
    DerivedKey key;
    derive_key(salt, key_text, key);
    if (!key.ok)
        return decryption_failure("key derivation failed");
    const std::string nonce_bytes = qm_obfuscator::decode_base91(nonce);
    // The cipher reads exactly 12 bytes through a bare pointer, its default nonce length for GCM,
    // so a shorter nonce would be read past its end.
    if (nonce_bytes.size() != kNonceSize)
        return decryption_failure("the nonce is not 12 bytes");
    std::string sealed = qm_obfuscator::decode_base91(cipher_text);
    // Keeps the subtraction below from wrapping around. Exactly 16 bytes is allowed and stands for
    // an empty text.
    if (sealed.size() < kTagSize)
        return decryption_failure("the cipher text is shorter than its tag");

    const std::size_t body = sealed.size() - kTagSize;
    std::string plain(body, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    int final_length = 0;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The tag must be set before the final step, which compares it; until that succeeds the bytes
    // in `plain` are unauthenticated.
    bool ok = context && body < static_cast<std::size_t>(INT32_MAX) &&
              EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                 reinterpret_cast<const unsigned char*>(nonce_bytes.data())) == 1 &&
              EVP_DecryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(sealed.data()),
                                static_cast<int>(body)) == 1 &&
              EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, sealed.data() + body) == 1 &&
              EVP_DecryptFinal_ex(context.get(), out + length, &final_length) == 1;
    if (!ok) {
        // The update step has already written decrypted bytes here, so they are wiped before the
        // buffer is released.
        OPENSSL_cleanse(plain.data(), plain.size());
        return decryption_failure("the tag does not match");
    }
    // encrypt_secret takes any bytes, so a text with a matching tag can still be invalid UTF-8; it
    // is refused here.
    if (!qm_string_utils::is_valid_utf8(plain)) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return base::Error("invalid utf-8 sequence in the decrypted secret");
    }
    return plain;
}

}  // namespace qm_secure_storage
