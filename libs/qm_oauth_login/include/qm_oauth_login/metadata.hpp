#pragma once

#include <base/result.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_oauth_login::oauth_config {

// The provider's endpoints as its metadata document names them (texts as sent, not parsed as URLs).
struct OAuth2Metadata {
    std::string authorization_endpoint;
    std::string token_endpoint;
    std::optional<std::string> userinfo_endpoint;
    std::optional<std::string> device_authorization_endpoint;
    std::optional<std::string> revocation_endpoint;
    std::optional<std::string> introspection_endpoint;
    std::optional<std::string> jwks_uri;

    bool operator==(const OAuth2Metadata&) const = default;
};

// Reads a metadata document: an object (or an array of the seven values in field order); each known member at
// most once, the first two required strings, the others strings or null; unknown members are skipped.
base::Result<OAuth2Metadata> parse_oauth2_metadata(std::string_view json_text);

// The numbers of a comma-separated port list in text order; pieces that are not unsigned 64-bit decimals
// (optionally with one leading "+") are skipped. Never fails.
std::vector<std::uint64_t> parse_port_list(std::string_view text);

}  // namespace qm_oauth_login::oauth_config
