/*
 * Keeps downloaded files in a folder and finds them again by name alone, with no index beside the
 * folder itself. A lookup turns the name into a path, downloads when no regular file is there, and
 * returns the path, which the caller can then read through the size-limited reader. Invalidating
 * removes the file so that the next lookup downloads again. Failures come back as base::Error;
 * those that do not stop the work are only logged.
 */
#include <vo_redi_zivir/cache.hpp>

#include <os/private_files.hpp>
#include <qm_common/digest.hpp>
#include <qm_logger/logger.hpp>
#include <qm_string_utils/string_utils.hpp>

#include "http_download.hpp"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>
#include <system_error>

namespace vo_redi_zivir {

namespace {

namespace fs = std::filesystem;
using qm_logger::kError;
constexpr std::string_view kModule = "vo_redi_zivir::cache";

// The texts the build target names itself by.
#if defined(__x86_64__)
constexpr std::string_view kArchitecture = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArchitecture = "aarch64";
#else
constexpr std::string_view kArchitecture = "unknown";
#endif
constexpr std::string_view kOsFamily = "unix";
constexpr std::string_view kOs = "linux";

// The code stays 0 for failures that have no system error number behind them.
base::Error error(std::string_view function, std::string message, int code = 0) {
    return base::Error(qm_logger::error_line(kError, kModule, function, [&] { return message; }), code);
}

// Quotes and backslashes inside the path are escaped, so its end stays clear in a log line.
std::string quoted(const fs::path& path) {
    std::ostringstream text;
    text << std::quoted(path.string());
    return text.str();
}

// ".", a cache file's name (a digest), "." and the six characters mkstemp chose: how a download names the file
// that takes its body until it is complete.
bool is_partial_download(std::string_view file_name) {
    constexpr std::size_t kDigestLength = 86;
    constexpr std::size_t kUniqueLength = 6;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    const auto digest_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    // A match has 1 + 86 + 1 + 6 = 94 characters, with dots at index 0 and 87. The length is
    // compared first, which keeps the indexing and the substr calls below in range.
    if (file_name.size() != 1 + kDigestLength + 1 + kUniqueLength || file_name.front() != '.' ||
        file_name[1 + kDigestLength] != '.')
        return false;
    const std::string_view digest = file_name.substr(1, kDigestLength);
    const std::string_view unique = file_name.substr(2 + kDigestLength);
    return std::all_of(digest.begin(), digest.end(), digest_char) &&
           std::all_of(unique.begin(), unique.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

const std::string& user_agent() {
    // Built once on the first call; being static, it keeps the returned reference valid.
    static const std::string agent = "Mozilla/5.0 (" + std::string(kOsFamily) + "; " + std::string(kOs) + "; " +
                                     std::string(kArchitecture) + ") " + std::string(kLibraryName) + "/" +
                                     std::string(kVersion);
    return agent;
}

fs::path cache_file_path(std::string_view folder, std::string_view name) {
    // Lookup and invalidation both come through here, so they agree on the file for a name.
    return fs::path(folder) / qm_common::sha3_base64_digest(name);
}

base::Result<std::string> get_local_file_path(const FileCache& cache, std::string_view url, std::string_view name,
                                              std::optional<std::string_view> token) {
    const fs::path path = cache_file_path(cache.folder, name);
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    // A missing file may set `code` too, but that is an ordinary miss and is not logged. Other
    // failures, such as a denied permission, are logged, and the download is still tried.
    if (code && status.type() != fs::file_type::not_found) {
        qm_logger::log(kError, kModule, "get_local_file_path",
                       [&] { return "Issue finding file '" + quoted(path) + "' trying downloading again"; });
    }
    // A failed download returns its error from here.
    if (!fs::is_regular_file(status))
        TRY(download_file_async(path, url, token));
    if (!qm_string_utils::is_valid_utf8(path.string()))
        return error("get_local_file_path", "Unable to retrieve cached file path. Invalid Unicode Path");
    return path.string();
}

base::Result<std::string> read_cached_file(const std::string& path) {
    base::Result<os::RegularFile> file = os::read_regular_file(path, {.max_bytes = kMaxFileBytes});
    if (file.is_error())
        return file.release_error();
    return std::move(file.value().bytes);
}

base::Result<void> download_file_async(const fs::path& local_path, std::string_view url,
                                       std::optional<std::string_view> token) {
    return download(local_path, url, token, DownloadSettings{});
}

void remove_partial_downloads(std::string_view folder) {
    std::error_code code;
    // A folder that cannot be opened, or read further, sets `code` and ends the loop quietly.
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        if (!is_partial_download(entry->path().filename().string()))
            continue;
        // A separate code, since the loop stops when `code` is set and one stubborn file must not
        // keep the rest from being removed.
        std::error_code removed;
        // remove also returns false for a file that is already gone; only a real error is logged.
        if (!fs::remove(entry->path(), removed) && removed) {
            qm_logger::log(kError, kModule, "remove_partial_downloads", [&] {
                return "Cannot remove the partial download " + quoted(entry->path()) + ": " + removed.message();
            });
        }
    }
}

base::Result<void> invalidate_cache(std::string_view folder, std::string_view name) {
    const fs::path path = cache_file_path(folder, name);
    std::error_code code;
    // A missing file gives false with `code` clear, so a set code means the check itself failed.
    const bool cached = fs::exists(path, code);
    if (code)
        return error("invalidate_cache", "File check Error: " + code.message(), code.value());
    if (!cached)
        return error("invalidate_cache", "File not found", ENOENT);
    if (!qm_string_utils::is_valid_utf8(path.string()))
        return error("invalidate_cache", "Error extractive file path (none)");
    // A file that vanishes after the check above counts as success, because it leaves `code`
    // clear.
    if (!fs::remove(path, code) && code)
        return base::Error(code.message() + ": '" + path.string() + "'", code.value());
    return {};
}

}  // namespace vo_redi_zivir
