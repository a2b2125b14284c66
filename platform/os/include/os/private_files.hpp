#pragma once

#include <base/result.hpp>

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

// Files and folders only their owner may open, whatever the process's umask, written so that a crash leaves the
// old content or the new one, and read so that nothing at a path (a pipe, a device, a folder) can hang or throw.
namespace os {

// Creates the folder and its missing parents, each new one 0700. Folders that exist are left as they are.
[[nodiscard]] base::Result<void> create_private_folders(const std::filesystem::path& folder);

// Takes the group's and others' access away from a folder of the user's own (one made before folders were
// private); a folder of someone else is left alone.
void restrict_own_folder(const std::filesystem::path& folder);

// Creates an empty file that did not exist, mode 0600; EEXIST when something is at the path already.
[[nodiscard]] base::Result<void> create_private_file(const std::filesystem::path& path);

// Makes the entries of the folder (a rename, a new file) durable.
[[nodiscard]] base::Result<void> sync_folder(const std::filesystem::path& folder);

// Writes the bytes to a new 0600 file beside the target, syncs it, renames it over the target and syncs the
// folder: after a crash the target holds either its old content or all of the new.
[[nodiscard]] base::Result<void> replace_private_file(const std::filesystem::path& target, std::string_view bytes);

struct RegularFile {
    std::string bytes;
    uid_t owner = 0;
    mode_t mode = 0;  // the permission bits
};

// The error code of a read that found something other than a regular file at the path.
inline constexpr int kNotRegularFile = EINVAL;

struct ReadLimits {
    // A larger file is refused (EFBIG) before its bytes are read, and one that grows past it while being read too.
    std::size_t max_bytes = std::numeric_limits<std::size_t>::max();
    // A symbolic link at the path itself is refused, as not a regular file, instead of followed.
    bool refuse_symbolic_link = false;
};

// The whole content of a regular file with its owner and mode. The file is opened without blocking, so a FIFO
// at the path is refused rather than waited on. Errors name the path and carry errno as their code (ENOENT:
// nothing there; kNotRegularFile: something that is not a regular file).
[[nodiscard]] base::Result<RegularFile> read_regular_file(const std::filesystem::path& path,
                                                          const ReadLimits& limits = {});

}  // namespace os
