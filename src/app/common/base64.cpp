/*
 * Encodes bytes as padded base64 through OpenSSL's one-shot block encoder.
 */
#include "app/common/base64.hpp"

#include <openssl/evp.h>

namespace app::common {

std::string base64_encode(std::string_view bytes) {
    // Rounds up: 4 bytes need 8 characters; the encoder's closing NUL lands on the terminator.
    std::string encoded(4 * ((bytes.size() + 2) / 3), '\0');
    const auto written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    encoded.resize(static_cast<std::size_t>(written));
    return encoded;
}

}  // namespace app::common
