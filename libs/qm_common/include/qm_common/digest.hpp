#pragma once

#include <string>
#include <string_view>

namespace qm_common {

// SHA3-512 of the text's bytes in URL-safe base64 without padding: always 86 characters. Names database files,
// cache files and credential entries, and makes the user id.
std::string sha3_base64_digest(std::string_view text);

}  // namespace qm_common
