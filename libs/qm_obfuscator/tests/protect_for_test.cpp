/*
 * Builds protected texts for the tests by applying the layers in the order opposite to decrypt:
 * cipher, vector in front, basE91, custom base64. The base64 encoder and the splitting of the
 * alphabet are written separately from the decoder under test, while basE91 comes from the library
 * itself. It can also leave out the padding, so that tests can place chosen bytes at the end of
 * the plain text.
 */
#include "protect_for_test.hpp"

#include <qm_obfuscator/base91.hpp>

#include <openssl/evp.h>

#include <cassert>
#include <memory>
#include <vector>

namespace qm_obfuscator::testing {

namespace {

std::vector<std::string> split_chars(std::string_view text) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length, without checking what follows, so the alphabet
        // must be well-formed UTF-8.
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        chars.emplace_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

}  // namespace

std::string encode_custom_base64(std::string_view bytes, std::string_view alphabet) {
    std::vector<std::string> symbols = split_chars(alphabet);
    assert(symbols.size() == 64);
    std::string text;
    unsigned accumulator = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        accumulator = (accumulator << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += symbols[(accumulator >> bits) & 63];
        }
    }
    // Leftover bits are filled up with zeros on the right. "M" is 77, or 01001101: the first six
    // bits give 19, and the remaining 01 becomes 010000, or 16, so the standard test alphabet
    // gives "gj".
    if (bits > 0)
        text += symbols[(accumulator << (6 - bits)) & 63];
    return text;
}

std::string protect_for_test(std::string_view plain, std::string_view key, std::string_view iv,
                             std::string_view alphabet, bool padded) {
    std::string aes_key(key.substr(0, 32));
    aes_key.resize(32, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Padding adds at most 16 bytes, so 32 extra are enough for both cipher calls.
    std::string out(plain.size() + 32, '\0');
    int length = 0;
    int final_length = 0;
    EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(aes_key.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    // Without padding the cipher takes only whole blocks, so plain must then be empty or a
    // multiple of 16 bytes long.
    EVP_CIPHER_CTX_set_padding(context.get(), padded ? 1 : 0);
    EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + length, &final_length);
    out.resize(static_cast<std::size_t>(length + final_length));
    return encode_custom_base64(encode_base91(std::string(iv) + out), alphabet);
}

}  // namespace qm_obfuscator::testing
