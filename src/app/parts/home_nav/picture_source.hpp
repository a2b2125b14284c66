#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the navigation bar fetches the signed-in user's picture.
namespace app::parts::home_nav {

// The file-cache name of the picture: the picture is kept per application and user, not per address.
std::string picture_cache_name(std::string_view app_name, std::string_view user_email);

// The bearer token for the picture request: the trimmed token, none when blank. The file cache sends it only over
// https or to 127.0.0.1.
std::optional<std::string> picture_bearer_token(std::string_view access_token);

}  // namespace app::parts::home_nav
