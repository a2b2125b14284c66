#include <qm_common/digest.hpp>

#include <qm_common/base64.hpp>

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace qm_common {

std::string sha3_base64_digest(std::string_view text) {
    std::array<unsigned char, 64> digest{};
    unsigned int length = 0;
    // Only a broken OpenSSL installation makes a built-in digest fail; a wrong file name would be worse.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha3_512(), nullptr) != 1 ||
        length != digest.size()) {
        std::fputs("SHA3-512 is unavailable in this OpenSSL\n", stderr);
        std::abort();
    }
    return base64_encode(std::string_view(reinterpret_cast<const char*>(digest.data()), length),
                         Base64Alphabet::UrlSafe, Base64Padding::Unpadded);
}

}  // namespace qm_common
