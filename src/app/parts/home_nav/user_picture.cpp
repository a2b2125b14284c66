#include "app/parts/home_nav/user_picture.hpp"

#include <qm_common/base64.hpp>
#include "app/common/read_file.hpp"
#include "app/parts/home_nav/picture_source.hpp"
#include "app/parts/home_nav/sign_in_state.hpp"
#include "assets/assets.hpp"
#include "ini_config.hpp"
#include "qm_logger/logger.hpp"

namespace app::parts::home_nav {

namespace {

constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";

base::Result<std::string> cached_picture(const app::common::shared::UIState& user) {
    // The bar reads the stored sign-in only here, once: each read derives its key anew, which is slow.
    const auto token = picture_bearer_token(stored_access_token(user.app_name));
    const auto path = TRY(vo_redi_zivir::get_local_file_path(
        ini_config::FILE_CACHE.get(), user.user_picture, picture_cache_name(user.app_name, user.user_email),
        token ? std::optional<std::string_view>(*token) : std::nullopt));
    auto picture = TRY(app::common::read_whole_file(path));
    // An empty answer is no picture: the default one stands in for it.
    if (picture.empty())
        return base::Error("The cached picture '" + path + "' is empty");
    return picture;
}

}  // namespace

std::string user_picture_data_url(const app::common::shared::UIState& user) {
    auto picture = cached_picture(user);
    if (picture)
        return std::string(kDataUrlPrefix) + qm_common::base64_encode(picture.value());
    qm_logger::log(qm_logger::kError, "zelvora_desktop_free::app::parts::home_nav", "MainNav", [&] {
        return "Error retrieving file " + user.user_picture + " from cache. Error: '" + picture.error().text() + "'";
    });
    return std::string(kDataUrlPrefix) + qm_common::base64_encode(assets::default_picture_png());
}

}  // namespace app::parts::home_nav
