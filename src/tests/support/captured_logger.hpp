/*
 * Gives a test a private logger by pointing both of its console outputs at one unnamed temporary
 * file, which is read back through log_lines.
 */
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <qm_logger/logger.hpp>

#include "log_lines.hpp"

// A logger of its own whose standard-error lines land in a temporary file, read back as "L module::function|>|message"
// (company, application and time stripped).
class CapturedLogger {
public:
    explicit CapturedLogger(qm_logger::LogLevel min_level) : file_(tmpfile()) {
        logger_ = std::make_unique<qm_logger::Logger>(qm_logger::ConsoleOutputs{fileno(file_), fileno(file_)});
        logger_->set_config({"QUILLMORE", "zelvora-desktop-free", std::nullopt, 0, min_level});
    }
    ~CapturedLogger() {
        // The logger goes first because it holds the file's descriptor, which fclose makes
        // invalid.
        logger_.reset();
        fclose(file_);
    }
    CapturedLogger(const CapturedLogger&) = delete;
    CapturedLogger& operator=(const CapturedLogger&) = delete;

    qm_logger::Logger& logger() { return *logger_; }

    std::vector<std::string> lines() {
        // Without the flush, lines the logger has not yet written out could be absent from the
        // result.
        logger_->flush(std::chrono::seconds(5));
        std::string text;
        char buffer[4096];
        const int fd = fileno(file_);
        for (off_t at = 0;;) {
            // pread takes its own offset and leaves the file position shared with the logger
            // alone, so each call rereads from the start without disturbing later writes.
            const ssize_t got = pread(fd, buffer, sizeof buffer, at);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        std::istringstream in(text);
        return test_support::log_lines(in);
    }

private:
    FILE* file_;
    std::unique_ptr<qm_logger::Logger> logger_;
};
