/*
 * Supplies the sites of the home page and the address prefixes from which their icons are fetched.
 * The prefixes are chosen once per process, from an environment variable when it names a loopback
 * origin and from the public defaults otherwise.
 */
#include "app/parts/homes/home_sites.hpp"

#include <array>
#include <cstdlib>

namespace app::parts::homes {

namespace {

// The size must follow the list: too small does not compile, too large leaves empty names at the
// end, each giving a blank tile.
constexpr std::array<std::string_view, 37> kSites = {
    // Job boards, freelance marketplaces and remote-work job sites.
    "indeed.com", "glassdoor.com", "monster.com", "ziprecruiter.com", "dice.com", "simplyhired.com",
    "careerbuilder.com", "wellfound.com", "builtin.com", "snagajob.com", "usajobs.gov", "upwork.com", "fiverr.com",
    "freelancer.com", "toptal.com", "guru.com", "weworkremotely.com", "remote.co", "flexjobs.com",
    // The professional network.
    "linkedin.com",
    // Widely used general sites.
    "google.com", "facebook.com", "x.com", "reddit.com", "youtube.com", "netflix.com", "amazon.com", "ebay.com",
    "spotify.com", "apple.com", "microsoft.com", "github.com", "stackoverflow.com", "dropbox.com", "quora.com",
    "instagram.com", "wikipedia.org"};

constexpr std::string_view kSitePrefix = "https://";
// Answers with a 64-pixel icon of the domain given last in the query.
constexpr std::string_view kFaviconService = "https://www.google.com/s2/favicons?sz=64&domain=";

constexpr std::string_view kLoopbackPrefix = "http://127.0.0.1:";

bool is_loopback_origin(std::string_view origin) {
    if (!origin.starts_with(kLoopbackPrefix))
        return false;
    const auto port = origin.substr(kLoopbackPrefix.size());
    if (port.empty() || port.size() > 5)
        return false;
    for (const char c : port)
        if (c < '0' || c > '9')
            return false;
    return true;
}

}  // namespace

std::span<const std::string_view> home_sites() {
    return kSites;
}

IconSources icon_sources_for(const char* test_origin) {
    if (test_origin != nullptr && is_loopback_origin(test_origin)) {
        const std::string origin(test_origin);
        return {origin + "/", origin + "/favicon-service?sz=64&domain="};
    }
    return {std::string(kSitePrefix), std::string(kFaviconService)};
}

const IconSources& icon_sources() {
    // The variable is read at the first call; changing it later has no effect.
    static const IconSources sources = icon_sources_for(std::getenv("QM_TEST_ICON_ORIGIN"));
    return sources;
}

}  // namespace app::parts::homes
