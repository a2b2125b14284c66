#include "app/common/theme/theme_file.hpp"

#include <cerrno>

#include <nlohmann/json.hpp>

#include "os/private_files.hpp"
#include "qm_logger/logger.hpp"

namespace app::common::theme {
namespace {

using Json = nlohmann::ordered_json;

// Save failures are logged under the look-and-feel page's module, where saving began; log searches rely on it.
constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::settings::look_feel";

}  // namespace

std::optional<PersonalizedThemeData> parse_theme_file(std::string_view text) {
    // A byte-order mark is not JSON white space.
    if (text.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;

    // The parser keeps the last of repeated members silently, so the top-level members are counted as they pass.
    int dark_mode_members = 0;
    int colors_members = 0;
    const Json::parser_callback_t count_members = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1) {
            if (parsed == "dark_mode")
                ++dark_mode_members;
            else if (parsed == "colors")
                ++colors_members;
        }
        return true;
    };
    const auto document = Json::parse(text.begin(), text.end(), count_members, /*allow_exceptions=*/false);

    const Json* dark_mode = nullptr;
    const Json* colors = nullptr;
    if (document.is_object() && dark_mode_members == 1 && colors_members == 1) {
        dark_mode = &document.at("dark_mode");
        colors = &document.at("colors");
    } else if (document.is_array() && document.size() == 2) {
        dark_mode = &document.at(0);
        colors = &document.at(1);
    } else {
        return std::nullopt;
    }
    if (!dark_mode->is_boolean() || !colors->is_object())
        return std::nullopt;

    PersonalizedThemeData theme{.dark_mode = dark_mode->get<bool>(), .colors = {}};
    for (const auto& [key, value] : colors->items()) {
        if (!value.is_string())
            return std::nullopt;
        theme.colors[theme_color_from_key(key)] = value.get<std::string>();
    }
    return theme;
}

std::optional<PersonalizedThemeData> read_theme_file(const std::filesystem::path& path) {
    base::Result<os::RegularFile> file = os::read_regular_file(path);
    if (file.is_error()) {
        // No file yet is the normal first start; anything else there (a folder, a pipe, a file that cannot be
        // read) is worth a line, and the program starts with the default theme all the same.
        if (file.error().code() != ENOENT) {
            qm_logger::log(qm_logger::kError, kModule, "read_theme_file",
                           [&] { return "Error: " + file.error().text(); });
        }
        return std::nullopt;
    }
    return parse_theme_file(file.value().bytes);
}

base::Result<std::string> theme_file_text(const PersonalizedThemeData& theme) {
    Json document;
    document["dark_mode"] = theme.dark_mode;
    document["colors"] = Json::object();
    for (const auto& [kind, color] : theme.colors)
        document["colors"][std::string(theme_color_info(kind).name)] = color;
    try {
        return document.dump(2);
    } catch (const Json::exception& error) {
        // A colour text that is not UTF-8 cannot be written as JSON.
        return base::Error(error.what());
    }
}

void save_theme_settings(const std::filesystem::path& path, const PersonalizedThemeData& theme) {
    auto written = [&]() -> base::Result<void> {
        const auto text = TRY(theme_file_text(theme));
        return os::replace_private_file(path, text);
    }();
    if (written.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, "save_theme_settings",
                       [&] { return "Error: " + written.error().text(); });
    }
}

}  // namespace app::common::theme
