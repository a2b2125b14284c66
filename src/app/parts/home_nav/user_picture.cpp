/*
 * Turns the user's picture into a data URL that the page can show without a further request. The
 * address, cache name and token are gathered into a PictureSource, the file cache supplies a local
 * path, and the file's bytes are encoded in base64. An error on the way ends in the built-in
 * picture, so callers have no failure to handle.
 */
#include "app/parts/home_nav/user_picture.hpp"

#include <qm_common/base64.hpp>
#include "app/parts/home_nav/picture_source.hpp"
#include "assets/assets.hpp"
#include "operations/sign_in_op.hpp"
#include "qm_logger/logger.hpp"
#include "settings/ini_config.hpp"

namespace app::parts::home_nav {

namespace {

constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";

// TRY returns the first error at once, so the file is read only after the cache has given a path.
base::Result<std::string> cached_picture(const vo_redi_zivir::FileCache& cache, const PictureSource& source) {
    // The token is passed as a view into source, which outlives this call.
    const auto path = TRY(vo_redi_zivir::get_local_file_path(
        cache, source.url, source.cache_name,
        source.token ? std::optional<std::string_view>(*source.token) : std::nullopt));
    auto picture = TRY(vo_redi_zivir::read_cached_file(path));
    // An empty answer is no picture: the default one stands in for it.
    if (picture.empty())
        return base::Error("The cached picture '" + path + "' is empty");
    return picture;
}

}  // namespace

// Both outcomes carry the same PNG prefix, whatever type the server declared for the picture.
std::string cached_picture_data_url(const vo_redi_zivir::FileCache& cache, const PictureSource& source) {
    auto picture = cached_picture(cache, source);
    if (picture)
        return std::string(kDataUrlPrefix) + qm_common::base64_encode(picture.value());
    qm_logger::log(qm_logger::kError, "zelvora_desktop_free::app::parts::home_nav", "MainNav", [&] {
        return "Error retrieving file " + source.url + " from cache. Error: '" + picture.error().text() + "'";
    });
    return std::string(kDataUrlPrefix) + qm_common::base64_encode(assets::default_picture_png());
}

std::string user_picture_data_url(const app::common::shared::UIState& user) {
    // The bar reads the stored sign-in only here, once: each read derives its key anew, which is slow.
    return cached_picture_data_url(::settings::FILE_CACHE.get(),
                                   {.url = user.user_picture,
                                    .cache_name = picture_cache_name(user.app_name, user.user_email),
                                    .token = picture_bearer_token(operations::stored_access_token(user.app_name))});
}

}  // namespace app::parts::home_nav
