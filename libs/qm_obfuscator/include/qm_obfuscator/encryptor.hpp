#pragma once

#include <base/result.hpp>

#include <string>
#include <string_view>

namespace qm_obfuscator {

// Opens a protected text: base64 over `alphabet`, then basE91, then a 16-byte initialisation vector and
// AES-256-CBC cipher text with PKCS#7 padding. The first 32 bytes of `key` are the AES key, a shorter key is
// padded with zero bytes; an empty key is refused.
base::Result<std::string> decrypt(std::string_view protected_text, std::string_view key, std::string_view alphabet);

}  // namespace qm_obfuscator
