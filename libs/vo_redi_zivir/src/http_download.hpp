#pragma once

#include <base/result.hpp>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vo_redi_zivir {

struct DownloadSettings {
    std::chrono::milliseconds total_timeout = std::chrono::seconds(10);
    int max_redirects = 10;
};

// What decides where a bearer token may go: scheme, host and port of a URL.
struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
    bool operator==(const Origin&) const = default;
};

base::Result<Origin> origin_of(std::string_view url);

// Whether a token given for `first` may be sent on a request to `target`: the same origin, reached over https
// or on the loopback address.
bool token_allowed(const Origin& first, const Origin& target);

base::Result<void> download(const std::filesystem::path& local_path, std::string_view url,
                            std::optional<std::string_view> token, const DownloadSettings& settings);

}  // namespace vo_redi_zivir
