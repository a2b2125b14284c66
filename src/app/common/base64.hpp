#pragma once

#include <string>
#include <string_view>

namespace app::common {

// Standard base64 (RFC 4648 alphabet, with padding), as data URLs carry it.
std::string base64_encode(std::string_view bytes);

}  // namespace app::common
