/*
 * Turns a domain into an image source for a tile. get_icon tries the sources in order of
 * preference, and retrieve_file fetches each through the file cache, encodes it and refuses what
 * cannot be an icon. The sources share one cache entry per domain, so a refused file has to leave
 * the cache before the next source is tried.
 */
#include "app/parts/homes/site_icons.hpp"

#include <qm_common/base64.hpp>
#include "qm_logger/logger.hpp"
#include "qm_string_utils/string_utils.hpp"

namespace app::parts::homes {

namespace {

constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::homes::home_content";
constexpr std::string_view kDataUrlPrefix = "data:image/png;base64,";
// A file of 75 bytes or fewer (100 base64 characters) is too small to be an icon.
constexpr std::size_t kMinEncodedSize = 100;

// A server that has no icon often answers with its HTML page; its doctype gives it away.
bool is_html_page(std::string_view bytes) {
    return bytes.starts_with("<!DOCTYPE html>") || bytes.starts_with("<!doctype html>");
}

}  // namespace

std::string icon_url(const IconSources& sources, std::string_view domain, IconKind kind) {
    switch (kind) {
        case IconKind::Ico:
            return sources.site_prefix + std::string(domain) + "/favicon.ico";
        case IconKind::Png:
            return sources.site_prefix + std::string(domain) + "/favicon.png";
        case IconKind::Ggl:
            break;
    }
    // Ggl leaves the switch to end here, which also gives the function a return for a value
    // outside the enum.
    return sources.favicon_service + std::string(domain);
}

base::Result<std::string> retrieve_file(const vo_redi_zivir::FileCache& cache, const IconSources& sources,
                                        std::string_view domain, IconKind kind) {
    const auto url = icon_url(sources, domain, kind);
    // A failed download or read returns its error from these two steps and leaves the cache alone;
    // only a file that was read and then refused is removed.
    const auto path = TRY(vo_redi_zivir::get_local_file_path(cache, url, domain, std::nullopt));
    const auto bytes = TRY(vo_redi_zivir::read_cached_file(path));
    auto encoded = qm_common::base64_encode(bytes);

    // Removal goes by domain, not by URL: a bad favicon.ico left in place would be found again
    // when favicon.png is asked for.
    const auto reject = [&](const std::string& message) {
        (void)vo_redi_zivir::invalidate_cache(cache.folder, domain);
        return base::Error(qm_logger::error_line(qm_logger::kError, kModule, "retrieve_file", [&] { return message; }));
    };
    const auto size = qm_string_utils::trim(encoded).size();
    // The limit itself is refused: 75 bytes encode to exactly 100 characters and fail, 76 encode
    // to 104 and pass.
    if (size <= kMinEncodedSize)
        return reject("Invalid Icon size of '" + std::to_string(size) + "'/" + std::to_string(kMinEncodedSize) +
                      " from '" + url + "'");
    if (is_html_page(bytes))
        return reject("Invalid File Start from '" + url + "'");
    return encoded;
}

std::string get_icon(const vo_redi_zivir::FileCache& cache, const IconSources& sources, std::string_view domain) {
    const auto trimmed = qm_string_utils::trim(domain);
    // The length is judged without surrounding blanks, yet the domain is returned as given: " x.y
    // " counts as three bytes and comes back with its spaces.
    if (trimmed.size() <= 3) {
        qm_logger::log(qm_logger::kError, kModule, "get_icon", [&] {
            return "Invalid domain size of '" + std::to_string(domain.size()) + "'/4, doamin is '" +
                   std::string(domain) + "'";
        });
        return std::string(domain);
    }
    struct Attempt {
        IconKind kind;
        std::string_view failure;
    };
    constexpr Attempt attempts[] = {{IconKind::Ico, "Cannot retrieve ICO: "},
                                    {IconKind::Png, "Cannot retrieve PNG: "},
                                    {IconKind::Ggl, "Cannot retrieve GGL: "}};
    for (const auto& attempt : attempts) {
        auto icon = retrieve_file(cache, sources, domain, attempt.kind);
        if (icon)
            return std::string(kDataUrlPrefix) + icon.value();
        qm_logger::log(qm_logger::kInfo, kModule, "get_icon", [&] {
            auto line = std::string(attempt.failure) + icon.error().text();
            if (attempt.kind == IconKind::Ggl)
                line += ". Last chance, default to domain";
            return line;
        });
    }
    return icon_url(sources, domain, IconKind::Ggl);
}

}  // namespace app::parts::homes
