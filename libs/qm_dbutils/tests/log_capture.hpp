#pragma once

#include <qm_logger/logger.hpp>

#include <test_support/temporary_folder.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// Sends every line of the process's logger, all levels, to a file of its own; `since_mark` returns what was
// written after the last mark. The logger is configured once per process, so one capture serves a test binary.
class LogCapture {
public:
    static LogCapture& instance() {
        static LogCapture capture;
        return capture;
    }

    void mark() { mark_ = read().size(); }
    std::string since_mark() { return read().substr(mark_); }

private:
    LogCapture() : file_(folder_.path() / "test.log") {
        qm_logger::set_logger_config({.company = "qm",
                                      .application = "test",
                                      .log_file = file_.string(),
                                      .output_mode = 3,
                                      .min_level = qm_logger::kVerbose});
    }
    std::string read() const {
        qm_logger::flush_logger();
        std::ifstream in(file_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TemporaryFolder folder_;
    std::filesystem::path file_;
    std::size_t mark_ = 0;
};

}  // namespace test_support
