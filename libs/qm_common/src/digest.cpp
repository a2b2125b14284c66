#include <qm_common/digest.hpp>

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qm_common {

namespace {

std::string base64_url_unpadded(const unsigned char* bytes, std::size_t size) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    text.reserve((size * 4 + 2) / 3);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t left = size - i;
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16U;
        if (left > 1)
            group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8U;
        if (left > 2)
            group |= bytes[i + 2];
        text += kAlphabet[(group >> 18U) & 0x3FU];
        text += kAlphabet[(group >> 12U) & 0x3FU];
        if (left > 1)
            text += kAlphabet[(group >> 6U) & 0x3FU];
        if (left > 2)
            text += kAlphabet[group & 0x3FU];
    }
    return text;
}

}  // namespace

std::string sha3_base64_digest(std::string_view text) {
    std::array<unsigned char, 64> digest{};
    unsigned int length = 0;
    // Only a broken OpenSSL installation makes a built-in digest fail; a wrong file name would be worse.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha3_512(), nullptr) != 1 ||
        length != digest.size()) {
        std::fputs("SHA3-512 is unavailable in this OpenSSL\n", stderr);
        std::abort();
    }
    return base64_url_unpadded(digest.data(), length);
}

}  // namespace qm_common
