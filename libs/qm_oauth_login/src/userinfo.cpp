/*
 * Fetches the user's claims with the access token as bearer credential and keeps them in the token
 * record. get_userinfo checks the endpoint before it obtains the token's plain value, then accepts
 * any JSON under a 2xx status. refresh_userinfo wraps its error, and replaces user_info only after
 * a successful fetch.
 */
#include <qm_oauth_login/userinfo.hpp>

#include "http_client.hpp"

#include <qm_common/http_status.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

namespace qm_oauth_login::oauth_tokens {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth_tokens";

}  // namespace

base::Result<nlohmann::json> get_userinfo(std::string_view url, const OAuthToken& token) {
    TRY(require_protected_endpoint(url));
    const std::string access_token = TRY(access_token_value(token));
    const HttpResponse response = TRY(http_send(HttpRequest{
        std::string(url), {"Authorization: Bearer " + access_token, "Content-Type: application/json"}, std::nullopt}));
    if (response.status < 200 || response.status > 299) {
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "get_userinfo", [&] {
            // The body may hold arbitrary bytes, so it is made valid UTF-8 before it joins the
            // error text.
            return "Request failed with status " + qm_common::status_with_reason(response.status) + ": " +
                   qm_string_utils::to_valid_utf8(response.body);
        }));
    }
    nlohmann::json claims = nlohmann::json::parse(response.body, nullptr, false);
    if (claims.is_discarded())
        return base::Error("error decoding response body: not JSON");
    return claims;
}

base::Result<bool> refresh_userinfo(OAuthToken& token, std::string_view url) {
    auto claims = get_userinfo(url, token);
    if (!claims) {
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "refresh_userinfo", [&] {
            return "Cannot unwrap User Info Payload. Error: " + claims.error().text();
        }));
    }
    token.user_info = claims.release_value();
    // JSON that is not an object, such as [], is still stored and yields false rather than an
    // error.
    return token.user_info.is_object();
}

}  // namespace qm_oauth_login::oauth_tokens
