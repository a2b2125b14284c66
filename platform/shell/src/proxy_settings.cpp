/*
 * Builds the proxy settings from environment variables, reached through a lookup function the
 * caller passes in, so the same rules run on the process's environment or on a made-up one. Proxy
 * addresses are kept as found, without a check of their form. The list of exempt hosts is cut at
 * its commas and trimmed.
 */
#include "shell/proxy_settings.hpp"

#include <cctype>
#include <cstdlib>

namespace shell {
namespace {

std::string upper(std::string_view name) {
    std::string result(name);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

enum class Spelling : bool { LowerOnly, EitherCase };

// libcurl's order: the lower-case name first, then the upper-case one (never HTTP_PROXY, which a CGI request
// could set); an empty value counts as unset.
std::optional<std::string> read_variable_of(const EnvironmentReader& read_variable, std::string_view lower_name,
                                            Spelling spelling = Spelling::EitherCase) {
    std::vector<std::string> names{std::string(lower_name)};
    if (spelling == Spelling::EitherCase)
        names.push_back(upper(lower_name));
    for (const std::string& name : names) {
        if (auto value = read_variable(name); value && !value->empty())
            return value;
    }
    return std::nullopt;
}

// The result points into the caller's text, so it must not outlive it; text of blanks alone comes
// out empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

ProxySettings proxy_settings_from(const EnvironmentReader& read_variable) {
    ProxySettings settings;
    settings.all = read_variable_of(read_variable, "all_proxy");
    settings.http = read_variable_of(read_variable, "http_proxy", Spelling::LowerOnly);
    settings.https = read_variable_of(read_variable, "https_proxy");
    if (auto no_proxy = read_variable_of(read_variable, "no_proxy")) {
        std::string_view rest = *no_proxy;
        while (!rest.empty()) {
            // " a.test, ,b.test" gives "a.test" and "b.test": the blank entry is dropped. Without
            // a further comma, substr takes all that is left and the loop ends.
            const auto comma = rest.find(',');
            const std::string_view host = trimmed(rest.substr(0, comma));
            if (!host.empty())
                settings.ignore_hosts.emplace_back(host);
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    return settings;
}

ProxySettings proxy_settings_from_environment() {
    return proxy_settings_from([](std::string_view name) -> std::optional<std::string> {
        // getenv needs a null-terminated name, which a string_view does not promise, hence the
        // copy.
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

}  // namespace shell
