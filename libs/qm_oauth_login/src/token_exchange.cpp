/*
 * Trades an authorization code for an access token and turns the provider's answer into a token
 * record. exchange_code_for_token checks the endpoints, builds the form, reads the clock and sends
 * the request, then hands status, body and time to parse_token_response. The parser uses neither
 * the network nor the clock, so its result follows from its arguments; it leaves a status outside
 * 200 to 299 to provider_error. Failures travel back as base::Error values.
 */
#include <qm_oauth_login/token_exchange.hpp>

#include "http_client.hpp"
#include "unix_time.hpp"

#include <qm_common/base64.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <vector>

namespace qm_oauth_login::oauth {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth";
constexpr std::string_view kFunction = "exchange_code_for_token";

using nlohmann::json;

// The HTTP status becomes the error's code. With status 400, a body holding error "invalid_grant"
// and error_description "expired" gives "Server returned error response: invalid_grant: expired";
// a body without a textual error member is reported by its status alone.
base::Error provider_error(long status, std::string_view body) {
    const json document = json::parse(body, nullptr, false);
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is no
    // object and falls through to the generic message. The string checks matter because
    // get<std::string>() throws on any other type.
    if (document.is_object() && document.contains("error") && document["error"].is_string()) {
        std::string text = "Server returned error response: " + document["error"].get<std::string>();
        if (document.contains("error_description") && document["error_description"].is_string())
            text += ": " + document["error_description"].get<std::string>();
        return base::Error(text, static_cast<int>(status));
    }
    return base::Error("Server returned an unexpected response with status " + std::to_string(status),
                       static_cast<int>(status));
}

}  // namespace

base::Result<oauth_tokens::OAuthAccessToken> parse_token_response(long status, std::string_view body,
                                                                  std::uint64_t now) {
    if (status < 200 || status > 299)
        return provider_error(status, body);
    const json document = json::parse(body, nullptr, false);
    // contains() has to come before operator[], since reading a missing key of a const json object
    // is undefined. token_type must be a string, but its value is neither compared nor kept.
    if (!document.is_object() || !document.contains("access_token") || !document["access_token"].is_string() ||
        !document.contains("token_type") || !document["token_type"].is_string())
        return base::Error("Failed to parse server response: not a token response");

    oauth_tokens::OAuthAccessToken token;
    token.token = document["access_token"].get<std::string>();
    std::uint64_t lifetime = kDefaultTokenLifetimeSeconds;
    // An absent or null expires_in keeps the default lifetime. The parser stores 3600 as unsigned,
    // so it is taken; -1, 3600.5 and the quoted "3600" are not unsigned numbers and fail the whole
    // answer.
    if (const auto expires_in = document.find("expires_in"); expires_in != document.end() && !expires_in->is_null()) {
        if (!expires_in->is_number_unsigned())
            return base::Error("Failed to parse server response: expires_in is not a number of seconds");
        lifetime = expires_in->get<std::uint64_t>();
    }
    if (const auto scope = document.find("scope"); scope != document.end() && scope->is_string()) {
        const std::string scopes = scope->get<std::string>();
        std::size_t start = 0;
        // Splits at single blanks and drops empty pieces. For "openid  email" with two blanks,
        // start goes 0, 7, 8: "openid" is kept, the empty piece at 7 is skipped, and "email" ends
        // the loop because no blank follows.
        while (start < scopes.size()) {
            const auto blank = scopes.find(' ', start);
            const std::string piece = scopes.substr(start, blank == std::string::npos ? blank : blank - start);
            if (!piece.empty())
                token.scopes.insert(piece);
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
    }

    if (token.token.size() < kMinimumAccessTokenSize) {
        qm_logger::log(qm_logger::kError, kModule, kFunction,
                       [] { return std::string("Could not get a valid Access Token. Access Token is Empty"); });
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, kFunction,
                                                 [] { return std::string("Invalid Access Token Size."); }));
    }
    // An absolute time: now 1800000000 with a lifetime of 3600 gives 1800003600.
    token.expiration_timestamp = now + lifetime;
    return token;
}

base::Result<oauth_tokens::OAuthAccessToken> exchange_code_for_token(const CodeExchange& exchange) {
    qm_logger::log(qm_logger::kVerbose, kModule, kFunction, [] { return std::string("Starting exchange"); });
    // Both checks come before the request is built, so a refused endpoint returns its error with
    // no code, verifier or secret sent. The authorization endpoint is checked too, although this
    // function does not contact it.
    TRY(require_protected_endpoint(exchange.authorization_endpoint));
    TRY(require_protected_endpoint(exchange.token_endpoint));

    std::vector<std::pair<std::string, std::string>> fields{{"grant_type", "authorization_code"},
                                                            {"code", exchange.code},
                                                            {"code_verifier", exchange.code_verifier},
                                                            {"redirect_uri", exchange.redirect_uri}};
    HttpRequest request{exchange.token_endpoint, {"Accept: application/json"}, std::nullopt};
    // The client identifies itself in one of two ways: id and secret in the header, or the bare id
    // as a form field. The choice depends on whether a secret is present, not on what it contains.
    if (exchange.client_secret) {
        // RFC 6749 2.3.1: both parts are form-encoded before the Basic encoding.
        request.headers.push_back("Authorization: Basic " +
                                  qm_common::base64_encode(qm_string_utils::percent_encode(exchange.client_id) + ":" +
                                                           qm_string_utils::percent_encode(*exchange.client_secret)));
    } else {
        fields.emplace_back("client_id", exchange.client_id);
    }
    request.form_body = form_encode(fields);

    // Read before sending, so the time the request takes shortens the recorded lifetime instead of
    // extending it.
    const std::uint64_t now = unix_time_now();
    const HttpResponse response = TRY(http_send(request));
    return parse_token_response(response.status, response.body, now);
}

}  // namespace qm_oauth_login::oauth
