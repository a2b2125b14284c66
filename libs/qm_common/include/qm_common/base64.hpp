/*
 * Declares a base64 encoder whose alphabet and padding are chosen separately, standard and padded
 * unless the caller says otherwise.
 */
#pragma once

#include <string>
#include <string_view>

namespace qm_common {

enum class Base64Alphabet { Standard, UrlSafe };  // RFC 4648 "+/" or "-_"
enum class Base64Padding { Padded, Unpadded };

std::string base64_encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::Standard,
                          Base64Padding padding = Base64Padding::Padded);

}  // namespace qm_common
