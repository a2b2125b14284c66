/*
 * Builds folder paths below a base and finds the folder of the running program. location() joins
 * the text, and path() creates that same text on disk, then restricts the named folders. The free
 * functions apply both to one shared AppDataFolder, while app_folder_info() picks a path and
 * leaves the splitting to app_folder_info_of().
 */
#include <qm_common/app_data.hpp>

#include <os/folders.hpp>
#include <os/private_files.hpp>
#include <qm_string_utils/string_utils.hpp>

#include <vector>

namespace qm_common {

namespace {

// The non-blank sub-folders, trimmed, in order.
std::vector<std::string_view> named_sub_folders(std::optional<std::string_view> first,
                                                std::optional<std::string_view> second) {
    std::vector<std::string_view> names;
    // A blank or absent first name is skipped, so the second then sits directly below the base.
    for (const std::optional<std::string_view>& sub_folder : {first, second}) {
        if (!sub_folder)
            continue;
        const std::string_view trimmed = qm_string_utils::trim(*sub_folder);
        if (!trimmed.empty())
            names.push_back(trimmed);
    }
    return names;
}

}  // namespace

std::string AppDataFolder::location(std::optional<std::string_view> first,
                                    std::optional<std::string_view> second) const {
    std::filesystem::path folder = base_;
    for (const std::string_view name : named_sub_folders(first, second))
        folder /= name;
    return qm_string_utils::to_valid_utf8(folder.native());
}

base::Result<std::string> AppDataFolder::path(std::optional<std::string_view> first,
                                              std::optional<std::string_view> second) const {
    // The text handed out and the folder created are the same, even for a base that is not valid UTF-8.
    std::string text = location(first, second);
    TRY(os::create_private_folders(text));
    // The program's own folders may come from a run that still made them open to everyone.
    std::filesystem::path own(text);
    // Goes upwards once per named folder: for "a" and "b" it restricts base/a/b, then base/a, and
    // stops before the base.
    for (std::size_t named = named_sub_folders(first, second).size(); named > 0; --named, own = own.parent_path())
        os::restrict_own_folder(own);
    return text;
}

namespace {

const AppDataFolder& local_app_data() {
    // Set up by the first call; threads that arrive meanwhile wait for it, and later calls reuse
    // the folder.
    static const AppDataFolder folder(os::local_app_data_folder());
    return folder;
}

}  // namespace

base::Result<std::string> local_app_data_path(std::optional<std::string_view> first,
                                              std::optional<std::string_view> second) {
    return local_app_data().path(first, second);
}

std::string local_app_data_location(std::optional<std::string_view> first, std::optional<std::string_view> second) {
    return local_app_data().location(first, second);
}

// For /opt/tool/bin/app the folder is /opt/tool/bin and the name is bin. For /app the folder is /
// and, as the root has no name, the fallback serves.
AppFolderInfo app_folder_info_of(const std::optional<std::filesystem::path>& path, std::string_view app_name) {
    const std::string_view trimmed_name = qm_string_utils::trim(app_name);
    std::string fallback = trimmed_name.empty() ? std::string(".") : std::string(trimmed_name);
    if (!path)
        return {std::nullopt, std::move(fallback)};

    // A trailing separator names no further component.
    std::string text = path->native();
    // Without this the parent of /opt/tool/ would be /opt/tool instead of /opt. The size test
    // keeps a lone / intact.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::filesystem::path whole(text);
    if (!whole.has_relative_path())
        return {std::nullopt, std::move(fallback)};

    const std::filesystem::path parent = whole.parent_path();
    const std::filesystem::path last = parent.filename();
    const bool normal = !last.empty() && last != "." && last != "..";
    std::string name = normal ? qm_string_utils::to_valid_utf8(last.native()) : std::move(fallback);
    std::optional<std::string> folder;
    // A name can be repaired, but a repaired path would lead to another place, so a folder that is
    // not valid UTF-8 is left out.
    if (qm_string_utils::is_valid_utf8(parent.native()))
        folder = parent.native();
    return {std::move(folder), std::move(name)};
}

AppFolderInfo app_folder_info(std::string_view app_name) {
    std::optional<std::filesystem::path> path = os::program_file_path();
    if (!path)
        path = os::current_folder();
    if (!path)
        path = os::user_profile_folder();
    return app_folder_info_of(path, app_name);
}

}  // namespace qm_common
