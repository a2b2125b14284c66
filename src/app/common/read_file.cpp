#include "app/common/read_file.hpp"

#include <fstream>
#include <iterator>

namespace app::common {

base::Result<std::string> read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return base::Error("Cannot read '" + path + "'");
    // An empty file reads as an empty text: what it holds is for the caller to judge.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return base::Error("Cannot read '" + path + "'");
    return bytes;
}

}  // namespace app::common
