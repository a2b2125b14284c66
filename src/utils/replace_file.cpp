/*
 * Forwards to os::replace_private_file and returns its result, so failures reach the caller.
 */
#include "utils/replace_file.hpp"

#include <os/private_files.hpp>

namespace utils {

base::Result<void> replace_file(const std::filesystem::path& target, std::string_view bytes) {
    return os::replace_private_file(target, bytes);
}

}  // namespace utils
