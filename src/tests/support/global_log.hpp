#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <qm_logger/logger.hpp>
#include <test_support/temporary_folder.hpp>

#include "log_lines.hpp"

namespace test_support {

// The process's own logger at level 0, writing to a file of a temporary folder: for code that logs through
// qm_logger::log. Call it before anything logs (the configuration is set once per process; CTest runs each test
// in a process of its own). The lines so far, as "L module::function|>|message".
inline std::vector<std::string> global_log_lines() {
    static const TemporaryFolder folder;
    static const std::string file = [] {
        std::string path = (folder.path() / "log.txt").string();
        qm_logger::set_logger_config({"QUILLMORE", "zelvora-desktop-free", path, 3, qm_logger::kVerbose});
        return path;
    }();
    qm_logger::flush_logger();
    std::ifstream in(file);
    return log_lines(in);
}

}  // namespace test_support
