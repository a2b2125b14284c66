/*
 * Opens a protected text by undoing its layers in order: custom base64, basE91, then the cipher,
 * whose input is split into vector and cipher text by position. Alphabet and symbol faults are
 * passed on from the base64 decoder, while length, cipher and padding faults are reported here.
 * The plain text is handed out only after its padding and its UTF-8 form have been checked.
 * Rejected plain text is overwritten before the error is returned.
 */
#include <qm_obfuscator/encryptor.hpp>

#include <qm_logger/logger.hpp>
#include <qm_obfuscator/base64.hpp>
#include <qm_obfuscator/base91.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace qm_obfuscator {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kBlockSize = 16;

base::Error decrypt_error(const char* reason) {
    return base::Error(qm_logger::error_line(qm_logger::kError, "qm_obfuscator::encryptor", "decrypt",
                                             [=] { return std::string("Could not dencrypt. Error: ") + reason; }));
}

// AES-256-CBC without padding removal; the caller checks the padding itself so every fault reads the same.
bool decrypt_blocks(const std::string& key, std::string_view iv, std::string_view cipher_text, std::string& plain) {
    using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
    Context context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // The buffer is one block larger than the input as spare room for the cipher calls; the resize
    // below cuts it to the length they report.
    plain.assign(cipher_text.size() + kBlockSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    int length = 0;
    int final_length = 0;
    // The chain stops at the first step that fails, so a context that could not be allocated is
    // not used.
    bool ok = context &&
              EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.data()),
                                 reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
              EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
              EVP_DecryptUpdate(context.get(), out, &length, reinterpret_cast<const unsigned char*>(cipher_text.data()),
                                static_cast<int>(cipher_text.size())) == 1 &&
              EVP_DecryptFinal_ex(context.get(), out + length, &final_length) == 1;
    plain.resize(ok ? static_cast<std::size_t>(length + final_length) : 0);
    return ok;
}

}  // namespace

base::Result<std::string> decrypt(std::string_view protected_text, std::string_view key, std::string_view alphabet) {
    // 1. An empty key would open with 32 zero bytes, which protects nothing.
    if (key.empty())
        return base::Error(qm_logger::error_line(qm_logger::kError, "qm_obfuscator::encryptor", "decrypt",
                                                 [] { return "Could not dencrypt. Error: Empty key"; }));
    std::string aes_key(key.substr(0, kKeySize));
    // AES-256 reads 32 bytes from the bare pointer whatever the length of the key, so a shorter
    // one must be filled up first: "five!" gets 27 zero bytes.
    aes_key.resize(kKeySize, '\0');

    // 2. to 4. Peel the two text layers.
    CustomBase64Decoder decoder = TRY(CustomBase64Decoder::create(alphabet));
    std::string base91_text = TRY(decoder.decode(protected_text));
    // This layer has no error result: symbols it does not know are skipped, so damage here shows
    // only in the length or the padding.
    std::string bytes = decode_base91(base91_text);
    // Must come before the slicing below, since substr throws when its start lies past the end.
    // Exactly 16 bytes pass here and are refused later for having no cipher text.
    if (bytes.size() < kBlockSize) {
        OPENSSL_cleanse(aes_key.data(), aes_key.size());
        return decrypt_error("No initialisation vector");
    }

    // 5. and 6. Initialisation vector, cipher text, and the PKCS#7 padding checked by hand.
    std::string_view iv = std::string_view(bytes).substr(0, kBlockSize);
    std::string_view cipher_text = std::string_view(bytes).substr(kBlockSize);
    std::string plain;
    // The length tests come first, so the cipher sees only whole blocks and a successful call
    // leaves at least one, which makes plain.back() valid on the next lines.
    bool opened =
        !cipher_text.empty() && cipher_text.size() % kBlockSize == 0 && decrypt_blocks(aes_key, iv, cipher_text, plain);
    OPENSSL_cleanse(aes_key.data(), aes_key.size());
    std::size_t pad = opened ? static_cast<unsigned char>(plain.back()) : 0;
    // The last byte gives the padding length, and that many bytes at the end must all equal it.
    // "value" fills 5 of 16 bytes, so 11 bytes of value 11 follow. A failed opening has pad 0 and
    // is refused by the same test.
    bool padded = pad >= 1 && pad <= kBlockSize && plain.size() >= pad &&
                  plain.find_first_not_of(static_cast<char>(pad), plain.size() - pad) == std::string::npos;
    if (!padded) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return decrypt_error("Unpad Error");
    }
    plain.resize(plain.size() - pad);

    // 7. The value is a text.
    if (!qm_string_utils::is_valid_utf8(plain)) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return base::Error("invalid utf-8 sequence in the decrypted text");
    }
    return plain;
}

}  // namespace qm_obfuscator
