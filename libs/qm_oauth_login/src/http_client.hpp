#pragma once

#include <base/result.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm_oauth_login {

struct HttpRequest {
    std::string url;
    std::vector<std::string> headers;      // "Name: value"
    std::optional<std::string> form_body;  // a POST of application/x-www-form-urlencoded when present
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// One blocking exchange over libcurl with time-outs, no redirects followed, http and https only; proxies from
// the standard variables. Transport failures are errors; every status is a response. An answer whose body
// exceeds 1 MiB is an error naming the URL, and the transfer ends there.
base::Result<HttpResponse> http_send(const HttpRequest& request);

// Codes, secrets and tokens never travel in clear: https, or plain http to a loopback host (127.0.0.0/8, ::1,
// localhost).
base::Result<void> require_protected_endpoint(std::string_view url);

// "a=1&b=2" with every name and value percent-encoded (unreserved characters kept).
std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields);

}  // namespace qm_oauth_login
