/*
 * Derives the cache name and the optional bearer token for a picture request from plain text,
 * without any input or output.
 */
#include "app/parts/home_nav/picture_source.hpp"

#include "qm_string_utils/string_utils.hpp"

namespace app::parts::home_nav {

std::string picture_cache_name(std::string_view app_name, std::string_view user_email) {
    return "current_user" + std::string(app_name) + std::string(user_email);
}

std::optional<std::string> picture_bearer_token(std::string_view access_token) {
    const auto token = qm_string_utils::trim(access_token);
    if (token.empty())
        return std::nullopt;
    // The copy lets the token outlive the caller's text.
    return std::string(token);
}

}  // namespace app::parts::home_nav
