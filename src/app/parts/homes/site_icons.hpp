#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/parts/homes/home_sites.hpp"
#include "base/result.hpp"
#include "vo_redi_zivir/cache.hpp"

// Site icons of the home page's tiles, found through the file cache. These calls block on the network and the disk:
// pages run them on the worker pool.
namespace app::parts::homes {

enum class IconKind : std::uint8_t { Ico = 0, Png = 1, Ggl = 2 };

std::string icon_url(const IconSources& sources, std::string_view domain, IconKind kind);

// The domain's cached icon file in standard base64, downloaded from the kind's address when missing. A file that is
// too small to be an icon, or that is an HTML page, is removed from the cache and reported as an error.
base::Result<std::string> retrieve_file(const vo_redi_zivir::FileCache& cache, const IconSources& sources,
                                        std::string_view domain, IconKind kind);

// The tile's image source: a data URL of the first icon found (the site's favicon.ico, its favicon.png, the favicon
// service), else the favicon service's address for the web view to load itself. Never fails.
std::string get_icon(const vo_redi_zivir::FileCache& cache, const IconSources& sources, std::string_view domain);

}  // namespace app::parts::homes
