#pragma once

#include <string>

#include "base/result.hpp"

namespace app::common {

// The whole content of a file, as bytes.
base::Result<std::string> read_whole_file(const std::string& path);

}  // namespace app::common
