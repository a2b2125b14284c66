#include "link_policy.hpp"

#include <algorithm>
#include <cctype>

namespace shell {
namespace {

std::string_view without_fragment(std::string_view uri) {
    return uri.substr(0, uri.find('#'));
}

bool starts_with_scheme(std::string_view uri, std::string_view scheme_and_colon) {
    return uri.size() >= scheme_and_colon.size() &&
           std::equal(scheme_and_colon.begin(), scheme_and_colon.end(), uri.begin(),
                      [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

// "scheme://host:port" of a hierarchical URI; empty for any other.
std::string_view origin_of(std::string_view uri) {
    const std::size_t authority = uri.find("://");
    if (authority == std::string_view::npos)
        return {};
    return uri.substr(0, uri.find_first_of("/?#", authority + 3));
}

}  // namespace

LinkAction link_action(std::string_view current, std::string_view target, bool new_window) {
    if (!new_window && (current.empty() || without_fragment(current) == without_fragment(target)))
        return LinkAction::Follow;
    // The page's own server answers only the view: its addresses carry the run's token and stay here.
    const std::string_view own_origin = origin_of(current);
    if (!own_origin.empty() && origin_of(target) == own_origin)
        return LinkAction::Ignore;
    if (starts_with_scheme(target, "http:") || starts_with_scheme(target, "https:"))
        return LinkAction::OpenInBrowser;
    return LinkAction::Ignore;
}

}  // namespace shell
