/*
 * Turns the "prod" section of a YAML settings text into an OAuthConfig and checks redirect ports
 * against it. The endpoints start as paths built on the domain and are replaced as a whole when a
 * metadata document can be fetched and parsed. The caller passes in the fetch function, so reading
 * the settings may run a network request. A missing required key ends the reading with an error,
 * while the other keys are optional or have defaults.
 */
#include <qm_oauth_login/oauth_config.hpp>

#include "yaml_text.hpp"

#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>
#include <qm_yaml_utils/yaml.hpp>

#include <algorithm>

namespace qm_oauth_login::oauth_config {

namespace {

constexpr std::string_view kModule = "qm_oauth_login::oauth_config";

base::Error missing_key(std::string_view message) {
    return base::Error(
        qm_logger::error_line(qm_logger::kError, kModule, "get_oauth_config", [&] { return std::string(message); }));
}

}  // namespace

// Only a version that trims to exactly "1" gets the /oauth/ paths: " 1 " gives /oauth/token and
// /oauth/device/code, while "2" or "1.0" gives /token and /devicecode.
OAuth2Metadata fallback_metadata(std::string_view domain, std::string_view version) {
    const bool first_version = qm_string_utils::trim(version) == "1";
    const std::string base = "https://" + std::string(domain);
    OAuth2Metadata metadata;
    metadata.authorization_endpoint = base + "/authorize";
    metadata.token_endpoint = base + (first_version ? "/oauth/token" : "/token");
    metadata.userinfo_endpoint = base + "/userinfo";
    metadata.device_authorization_endpoint = base + (first_version ? "/oauth/device/code" : "/devicecode");
    return metadata;
}

base::Result<OAuthConfig> get_oauth_config(std::string_view settings_yaml, const MetadataFetcher& fetch) {
    const YAML::Node document = TRY(qm_yaml_utils::load_yaml(settings_yaml));
    // yaml-cpp throws when a scalar document is indexed by a key, so a document that is not a map
    // is replaced by an empty node.
    const YAML::Node prod = document.IsMap() ? document["prod"] : YAML::Node();

    // Keys are read in this order so that a missing key is reported exactly where the reading stops.
    const auto redirect_port = yaml_text(prod, "redirect_port");
    if (!redirect_port)
        return missing_key("No OAuth Redirect Port in OAuth YAML config file");
    OAuthConfig config;
    config.client_secret = yaml_text(prod, "client_secret");
    config.version = yaml_text(prod, "version").value_or("1");
    const auto domain = yaml_text(prod, "domain");
    if (!domain)
        return missing_key("No OAuth Domain in OAuth YAML config file");
    config.domain = *domain;

    // Set before the fetch, so that a failed request or an unparsable document leaves these
    // endpoints in place without an error.
    config.metadata = fallback_metadata(config.domain, config.version);
    if (const auto metadata_endpoint = yaml_text(prod, "metadata_endpoint")) {
        auto body = fetch(*metadata_endpoint);
        if (body) {
            if (auto metadata = parse_oauth2_metadata(*body))
                config.metadata = metadata.release_value();
        }
    }

    const auto client_id = yaml_text(prod, "client_id");
    if (!client_id)
        return missing_key("No OAuth Cliend-ID in OAuth YAML config file");
    config.client_id = *client_id;
    config.redirect_ports = parse_port_list(*redirect_port);
    config.redirect_server = yaml_text(prod, "redirect_server").value_or(std::string(kDefaultRedirectServer));
    config.redirect_path = yaml_text(prod, "redirect_path").value_or(std::string(kDefaultRedirectPath));
    config.scope = yaml_text(prod, "scope").value_or(std::string(kDefaultScope));
    return config;
}

// A refused port comes back as text, not as an error: with ports {8080}, port 9000 gives "Invalid
// Port 9000". Port 0 is refused even when configured, since a redirect needs the port really
// bound.
std::string redirect_uri_for_port(const OAuthConfig& config, std::uint64_t port) {
    const auto configured = [&](std::uint64_t value) {
        return std::find(config.redirect_ports.begin(), config.redirect_ports.end(), value) !=
               config.redirect_ports.end();
    };
    // A configured 0 lets the redirect server take any free port: every port of the loopback is then allowed.
    if (port == 0 || (!configured(port) && !configured(0)))
        return "Invalid Port " + std::to_string(port);
    return config.redirect_server + ":" + std::to_string(port) + config.redirect_path;
}

}  // namespace qm_oauth_login::oauth_config
