#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The proxies the standard variables name (http_proxy, https_proxy, ALL_PROXY, no_proxy; lower case first, as
// libcurl reads them), so the web view goes the same way as the program's HTTP client.
struct ProxySettings {
    std::optional<std::string> all;         // ALL_PROXY: every scheme without a proxy of its own
    std::optional<std::string> http;        // http_proxy
    std::optional<std::string> https;       // https_proxy
    std::vector<std::string> ignore_hosts;  // no_proxy, split at commas

    [[nodiscard]] bool any() const { return all || http || https; }
    bool operator==(const ProxySettings&) const = default;
};

using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

ProxySettings proxy_settings_from(const EnvironmentReader& read_variable);
ProxySettings proxy_settings_from_environment();

}  // namespace shell
