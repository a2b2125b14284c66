#pragma once

#include <string>
#include <string_view>

namespace qm_obfuscator::testing {

// Builds a protected text the way the settings are made, so tests can check the opener against it: PKCS#7
// padding unless `padded` is false, AES-256-CBC under `key` cut or padded to 32 bytes, the initialisation vector
// in front, basE91, then base64 over `alphabet` without "=".
std::string protect_for_test(std::string_view plain, std::string_view key, std::string_view iv,
                             std::string_view alphabet, bool padded = true);

// The base64 stage alone, over any bytes.
std::string encode_custom_base64(std::string_view bytes, std::string_view alphabet);

}  // namespace qm_obfuscator::testing
