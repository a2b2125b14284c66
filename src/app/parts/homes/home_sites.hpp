#pragma once

#include <span>
#include <string>
#include <string_view>

namespace app::parts::homes {

// The product's fixed list of 37 web sites shown as tiles on the home page, in display order.
std::span<const std::string_view> home_sites();

// Where site icons come from. The product reads each site's own favicon over https and, failing that, asks a public
// favicon service; a test run points both at one loopback server instead.
struct IconSources {
    std::string site_prefix;      // a site's address is this prefix followed by its domain
    std::string favicon_service;  // the service's address for a domain is this text followed by the domain
};

// The product's sources, or the loopback test server named by QM_TEST_ICON_ORIGIN ("http://127.0.0.1:<port>"); any
// other value of that test setting is ignored so that it can never send requests elsewhere.
const IconSources& icon_sources();
IconSources icon_sources_for(const char* test_origin);

}  // namespace app::parts::homes
