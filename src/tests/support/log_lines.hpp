#pragma once

#include <istream>
#include <string>
#include <vector>

namespace test_support {

// The lines of a log, each "QUILLMORE zelvora-desktop-free <time> L module::function|>|message" read back as
// "L module::function|>|message" (company, application and time stripped).
inline std::vector<std::string> log_lines(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        std::size_t at = 0;
        for (int field = 0; field < 3 && at != std::string::npos; ++field)
            at = line.find(' ', at + 1);
        lines.push_back(at == std::string::npos ? line : line.substr(at + 1));
    }
    return lines;
}

}  // namespace test_support
