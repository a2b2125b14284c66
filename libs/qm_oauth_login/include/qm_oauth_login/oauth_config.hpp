#pragma once

#include <qm_oauth_login/metadata.hpp>

#include <base/result.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_oauth_login::oauth_config {

// The scope asked for when the settings name none.
inline constexpr std::string_view kDefaultScope = "https://graph.microsoft.com/User.Read";
inline constexpr std::string_view kDefaultRedirectServer = "http://127.0.0.1";
inline constexpr std::string_view kDefaultRedirectPath = "/callback";

// The provider settings as every login attempt reads them.
struct OAuthConfig {
    std::string version;
    std::string domain;
    std::string client_id;
    std::vector<std::uint64_t> redirect_ports;
    std::string redirect_server;
    std::string redirect_path;
    OAuth2Metadata metadata;
    std::optional<std::string> client_secret;
    std::string scope;
};

// Fetches a metadata document (the body) from its address; any failure means "use the fallback endpoints".
using MetadataFetcher = std::function<base::Result<std::string>(const std::string& url)>;

// Reads the "prod" settings of the provider settings text, settling the endpoints from the metadata document
// when one is configured (through `fetch`) and from the domain otherwise. A value counts only when it is a
// YAML text; errors are the level-50 log line of the missing key (empty when that line would not be logged).
base::Result<OAuthConfig> get_oauth_config(std::string_view settings_yaml, const MetadataFetcher& fetch);

// Endpoints built from the provider host: "https://" + domain + the suffixes that `version` selects.
OAuth2Metadata fallback_metadata(std::string_view domain, std::string_view version);

// redirect_server + ":" + port + redirect_path for a configured port (any port above 0 when 0, "any free port",
// is configured), else "Invalid Port " + port.
std::string redirect_uri_for_port(const OAuthConfig& config, std::uint64_t port);

}  // namespace qm_oauth_login::oauth_config
