#pragma once

#include <optional>
#include <string>

#include "app/common/shared/ui_state.hpp"
#include "vo_redi_zivir/cache.hpp"

namespace app::parts::home_nav {

// Where the picture comes from: its address, its name in the file cache, and the bearer token to send, if any.
struct PictureSource {
    std::string url;
    std::string cache_name;
    std::optional<std::string> token;
};

// The picture as a data URL: the cached file (downloaded once), or the built-in default picture, with an error
// line, when it cannot be had. Blocks: runs on the worker pool.
std::string cached_picture_data_url(const vo_redi_zivir::FileCache& cache, const PictureSource& source);

// The header's picture: the signed-in user's, through the program's file cache and with the stored access token
// where that is safe.
std::string user_picture_data_url(const app::common::shared::UIState& user);

}  // namespace app::parts::home_nav
