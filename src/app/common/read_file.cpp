#include "app/common/read_file.hpp"

#include <fstream>
#include <sstream>

namespace app::common {

base::Result<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (!in || !(bytes << in.rdbuf()))
        return base::Error("Cannot read '" + path + "'");
    return bytes.str();
}

}  // namespace app::common
