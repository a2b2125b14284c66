#pragma once

#include <base/result.hpp>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vo_redi_zivir {

inline constexpr std::string_view kLibraryName = "vo_redi_zivir";
inline constexpr std::string_view kVersion = "0.1.8";

// The largest file the cache downloads or hands out. Pictures and site icons are far smaller; a server that sends
// more must fill neither the disk nor the memory.
inline constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// Downloaded files kept in one folder, each named by the digest of a name the caller chooses (a domain, a
// user's picture), not by its URL. A file stays until it is invalidated.
struct FileCache {
    std::string folder;
};

// "Mozilla/5.0 (<os family>; <os>; <architecture>) vo_redi_zivir/0.1.8", sent with every download.
const std::string& user_agent();

// The cache file of `name`: `folder` joined with sha3_base64_digest of the name.
std::filesystem::path cache_file_path(std::string_view folder, std::string_view name);

// The local path of `name`'s file, downloaded from `url` first when it is not in the cache. Only a regular file
// counts as cached: anything else at the path (a folder, a pipe) is downloaded over. Blocks while it downloads,
// so callers on the UI thread run it on the worker pool.
base::Result<std::string> get_local_file_path(const FileCache& cache, std::string_view url, std::string_view name,
                                              std::optional<std::string_view> token);

// The bytes of the cached file at `path`. Anything but a regular file of at most kMaxFileBytes there is an
// error, never waited on.
base::Result<std::string> read_cached_file(const std::string& path);

// Downloads `url` to `local_path` (replacing it) with a GET that takes at most 10 seconds in all. Only a 2xx
// answer of at most kMaxFileBytes counts; the body goes to a temporary file that is renamed into place once complete,
// so a failed download leaves no file. `token` travels as "Authorization: Bearer" only over https or to 127.0.0.1, and
// only to the origin of `url`: a redirect elsewhere loses it.
base::Result<void> download_file_async(const std::filesystem::path& local_path, std::string_view url,
                                       std::optional<std::string_view> token);

// Ends every download under way at once, and makes every later one fail at once, for the rest of the run: the
// program calls it when its window has closed, so that no download holds up its exit.
void stop_downloads();

// Deletes the partial downloads in the cache folder, which a program that ended during a download leaves behind
// (hidden ".<cache file>.XXXXXX" files). Called when the cache opens, before any download of this run.
void remove_partial_downloads(std::string_view folder);

// Deletes `name`'s file, so the next get_local_file_path downloads it again. A missing file is an error.
base::Result<void> invalidate_cache(std::string_view folder, std::string_view name);

}  // namespace vo_redi_zivir
