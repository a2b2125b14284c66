#pragma once

#include <string>

#include "app/common/shared/ui_state.hpp"

namespace app::parts::home_nav {

// The header's picture as a data URL: the user's picture from the file cache (downloaded once, with the stored
// access token where that is safe), or the built-in default picture when it cannot be had. Blocks: runs on the
// worker pool.
std::string user_picture_data_url(const app::common::shared::UIState& user);

}  // namespace app::parts::home_nav
