/*
 * Runs loggers against captured console streams and real files and compares what arrives. Most
 * tests make their own Logger with two temporary files in place of the console, write to it,
 * flush, and only then read, since the lines are written by another thread. The process's logger
 * can be configured only once, so tests that need it configured differently do so in a child
 * process, through death tests or a separate probe program. Comparisons leave out the timestamp or
 * match it by its form.
 */
#include <qm_logger/logger.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <test_support/temporary_folder.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;
using qm_logger::ConsoleOutputs;
using qm_logger::Logger;
using qm_logger::LoggerConfig;
using testing::HasSubstr;
using testing::MatchesRegex;

// A console stream captured in an unnamed temporary file.
class CapturedStream {
public:
    // The system removes the file when it is closed, so nothing is left behind.
    CapturedStream() : file_(std::tmpfile()) {}
    ~CapturedStream() { std::fclose(file_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    [[nodiscard]] int fd() const { return fileno(file_); }
    [[nodiscard]] std::string text() const {
        std::string text;
        char buffer[4096];
        for (off_t offset = 0;;) {
            // pread takes its own offset and leaves the descriptor's position alone. The logger
            // writes through the same descriptor, so moving the position would make its next line
            // land in the wrong place.
            const ssize_t got = pread(fd(), buffer, sizeof buffer, offset);
            // Zero is the end of the file and a negative result an error; both end the reading
            // with what was collected.
            if (got <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
    }

private:
    std::FILE* file_;
};

// A logger writing into captured streams.
struct CapturedLogger {
    // The streams must stay declared before the logger: its initializer uses their descriptors,
    // and on destruction the logger stops its thread before the files are closed.
    CapturedStream standard_error;
    CapturedStream standard_output;
    Logger logger{ConsoleOutputs{standard_error.fd(), standard_output.fd()}};

    // ASSERT leaves only this function, so a timeout marks the test as failed but the test goes
    // on.
    void flush() { ASSERT_TRUE(logger.flush(5s)); }
};

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

LoggerConfig config_with(std::uint8_t output_mode, qm_logger::LogLevel min_level = qm_logger::kWarning,
                         std::optional<std::string> log_file = std::nullopt) {
    return LoggerConfig{"QUILLMORE", "app", std::move(log_file), output_mode, min_level};
}

// A line with its 28-character timestamp cut out, for comparing lines made at different moments.
std::string without_timestamp(std::string line) {
    // The head is 14 characters long, so the cut covers positions 14 to 41, and a line shorter
    // than 42 is returned as it is. The spaces on both sides of the timestamp stay.
    const std::size_t start = std::string("QUILLMORE app ").size();
    return line.size() >= start + 28 ? line.erase(start, 28) : line;
}

using test_support::TemporaryFolder;

TEST(Logger, configuration_is_set_once) {
    CapturedLogger captured;
    EXPECT_TRUE(captured.logger.set_config(config_with(1, 10)));
    EXPECT_FALSE(captured.logger.set_config(config_with(2, 60)));
    const std::optional<LoggerConfig> config = captured.logger.config();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->output_mode, 1);
    EXPECT_EQ(config->min_level, 10);
    // Reading a configuration that is set must not write the notice.
    EXPECT_EQ(captured.standard_output.text(), "");
}

TEST(Logger, unset_configuration_writes_a_notice_on_standard_output_each_time) {
    CapturedLogger captured;
    EXPECT_FALSE(captured.logger.config().has_value());
    EXPECT_FALSE(captured.logger.config().has_value());
    const std::string notice =
        R"(QUILLMORE qm_logger [0-9-]{10}T[0-9:]{8}\.[0-9]{3}\+0000 W get_logger\|>\|QM Logger is not initialized)";
    // The match covers the whole text, so exactly two notices were written. No flush is needed
    // because the notice does not go through the queue.
    EXPECT_THAT(captured.standard_output.text(), MatchesRegex(notice + "\n" + notice + "\n"));
    EXPECT_EQ(captured.standard_error.text(), "");
}

TEST(Logger, message_is_built_only_when_the_level_passes) {
    struct Case {
        std::optional<int> min_level;  // none: logger not configured
        int level;
        bool written;
    };
    // An equal level passes, as with 40 and 40. A minimum of 61 holds back even fatal lines, and
    // an unconfigured logger writes none.
    const Case cases[] = {
        {40, 0, false},  {40, 39, false}, {40, 40, true},
        {40, 50, true},  {61, 60, false}, {61, 61, true},
        {61, 255, true}, {0, 0, true},    {std::nullopt, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "min " << c.min_level.value_or(-1) << " level " << c.level);
        CapturedLogger captured;
        if (c.min_level)
            captured.logger.set_config(config_with(0, static_cast<qm_logger::LogLevel>(*c.min_level)));
        // Counts how often the message is really built, since a held-back line should cost
        // nothing.
        int built = 0;
        const auto make_message = [&] {
            ++built;
            return std::string("text");
        };
        const auto level = static_cast<qm_logger::LogLevel>(c.level);
        captured.logger.log(level, "mod", "fn", make_message);
        const std::string error = captured.logger.error_line(level, "mod", "fn", make_message);
        captured.flush();
        // log() and error_line() each build the message once when the level passes, which makes 2.
        EXPECT_EQ(built, c.written ? 2 : 0);
        // This holds for the unconfigured case too, because its notices go to standard output.
        EXPECT_EQ(captured.standard_error.text().empty(), !c.written);
        EXPECT_EQ(error.empty(), !c.written);
        if (c.written) {
            // The two lines are formatted at different moments, so their timestamps may differ.
            // error_line() returns no newline, so one is added.
            EXPECT_EQ(without_timestamp(captured.standard_error.text()), without_timestamp(error + "\n"));
            // The two spaces are those that stood around the timestamp.
            EXPECT_EQ(without_timestamp(error),
                      "QUILLMORE app  " + std::string(1, qm_logger::level_letter(level)) + " mod::fn|>|text");
        }
    }
}

TEST(Logger, output_modes) {
    struct Case {
        std::uint8_t mode;
        bool to_error;
        bool to_output;
    };
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CapturedLogger captured;
        const LoggerConfig config = config_with(c.mode);
        // The newline inside the message checks that a line of two rows reaches each stream whole.
        const std::string line = qm_logger::format_log_message(config, "one\ntwo", qm_logger::kError, "m", "f");
        // write() takes the configuration as an argument, so set_config() is not needed, and it
        // does not check the level.
        captured.logger.write(config, line);
        captured.flush();
        EXPECT_EQ(captured.standard_error.text(), c.to_error ? line + "\n" : "");
        EXPECT_EQ(captured.standard_output.text(), c.to_output ? line + "\n" : "");
    }
}

TEST(Logger, lines_keep_their_order) {
    CapturedLogger captured;
    const LoggerConfig config = config_with(0);
    std::string expected;
    // Lines are added while the writer is already at work, so they usually leave in several
    // batches; the comparison covers the order within and between them.
    for (int i = 0; i < 500; ++i) {
        captured.logger.write(config, "line " + std::to_string(i));
        expected += "line " + std::to_string(i) + "\n";
    }
    captured.flush();
    EXPECT_EQ(captured.standard_error.text(), expected);
}

TEST(Logger, log_file_is_appended_and_never_truncated) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "app.log";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the logger opens it.
    std::ofstream(path) << "earlier\n";
    CapturedLogger captured;
    // Mode 3 turns off only the console copies; the log file is written in every mode.
    const LoggerConfig config = config_with(3, qm_logger::kWarning, path.string());
    captured.logger.write(config, "first");
    captured.logger.write(config, "second");
    captured.flush();
    EXPECT_EQ(read_file(path), "earlier\nfirst\nsecond\n");
    EXPECT_EQ(captured.standard_error.text(), "");
}

TEST(Logger, unwritable_log_file_keeps_the_console_copy) {
    TemporaryFolder folder;
    CapturedLogger captured;
    // Opening the file can create it but not its folder, so the open fails and only the file's
    // copy is lost.
    const LoggerConfig config = config_with(0, qm_logger::kWarning, (folder.path() / "missing" / "app.log").string());
    captured.logger.write(config, "still shown");
    captured.flush();
    EXPECT_EQ(captured.standard_error.text(), "still shown\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST(Logger, destruction_writes_what_is_queued) {
    CapturedStream standard_error;
    {
        // Mode 0 never uses the standard output descriptor, so -1 will do. The inner block ends
        // the logger's life before the text is read.
        Logger logger(ConsoleOutputs{standard_error.fd(), -1});
        for (int i = 0; i < 200; ++i)
            logger.write(config_with(0), "queued");
    }
    // "queued" and its newline make 7 bytes, so 200 lines give 1400.
    EXPECT_EQ(standard_error.text().size(), 200U * 7U);
}

TEST(Logger, lines_after_finish_are_written_at_once) {
    CapturedLogger captured;
    captured.logger.finish();
    captured.logger.write(config_with(0), "late");
    // Read without a flush: after finish() the line is written before write() returns.
    EXPECT_EQ(captured.standard_error.text(), "late\n");
}

// The process's logger writes queued lines before exit, so the line saying why the program stopped survives.
TEST(GlobalLoggerDeathTest, queued_lines_are_written_at_exit) {
    // In this style the child starts the test program anew, so its logger has no configuration and
    // no thread from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto log_then_exit = [] {
        qm_logger::set_logger_config(config_with(0, qm_logger::kError));
        // The long lines build up a backlog, so the last line is likely to be still queued when
        // exit is called.
        for (int i = 0; i < 2000; ++i)
            qm_logger::log(qm_logger::kError, "tests", "busy", [] { return std::string(200, 'x'); });
        qm_logger::log(qm_logger::kFatal, "tests", "start", [] { return std::string("the reason to stop"); });
        // std::exit runs the handler that finishes the logger.
        std::exit(3);
    };
    EXPECT_EXIT(log_then_exit(), testing::ExitedWithCode(3),
                R"(QUILLMORE app [0-9T:.+-]+ F tests::start\|>\|the reason to stop)");
}

TEST(GlobalLoggerDeathTest, log_file_is_complete_after_exit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child re-runs this test from the start, so the file name must not depend on anything random.
    const std::filesystem::path path = std::filesystem::current_path() / "qm_logger_exit_test.log";
    // The log file is only appended to, so lines left from an earlier run would spoil the count.
    // The child passes here as well, before it writes.
    std::filesystem::remove(path);
    const auto log_then_exit = [&] {
        qm_logger::set_logger_config(config_with(3, qm_logger::kWarning, path.string()));
        for (int i = 0; i < 1000; ++i)
            qm_logger::log(qm_logger::kWarning, "tests", "busy", [i] { return std::to_string(i); });
        std::exit(0);
    };
    EXPECT_EXIT(log_then_exit(), testing::ExitedWithCode(0), "");
    std::istringstream lines(read_file(path));
    int count = 0;
    // The count before each step is the number the line must end with: the third line ends with
    // "|>|2". A lost or swapped line shows at once.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_THAT(line, testing::EndsWith("|>|" + std::to_string(count)));
    // Lines missing from the end would pass the loop unnoticed, so the total is checked too.
    EXPECT_EQ(count, 1000);
    std::filesystem::remove(path);
}

TEST(GlobalLogger, queued_lines_are_written_when_main_returns) {
    // The probe logs to standard output, which is the stream popen hands over. Returning from main
    // must write out the queue just as calling exit does.
    std::FILE* pipe = popen(LOG_RETURN_PROBE, "r");
    ASSERT_NE(pipe, nullptr);
    int count = 0;
    char buffer[512];
    for (; std::fgets(buffer, sizeof buffer, pipe) != nullptr; ++count)
        EXPECT_THAT(buffer, testing::EndsWith("W probe::main|>|" + std::to_string(count) + "\n"));
    // Zero means that the probe itself ended normally.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(count, 1000);
}

TEST(GlobalLoggerDeathTest, log_message_writes_the_formatted_line) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto log_and_exit = [] {
        // The configuration is only passed along and never set on the process's logger;
        // log_message() does not need it set.
        const LoggerConfig config = config_with(0, qm_logger::kVerbose);
        qm_logger::log_message(config, "two\nlines", qm_logger::kError, "m", "f");
        qm_logger::flush_logger();
        std::exit(0);
    };
    // The anchors make the pattern cover the child's whole error output, so nothing but this line
    // may appear. The raw string's line breaks stand for the newline in the message and the one
    // that ends the line.
    EXPECT_EXIT(log_and_exit(), testing::ExitedWithCode(0),
                R"(^QUILLMORE app [0-9-]{10}T[0-9:]{8}\.[0-9]{3}\+0000 E m::f\|>\|two
lines
$)");
}

TEST(GlobalLogger, free_functions_use_the_process_logger) {
    // format_log_message and the written line are the same text.
    ASSERT_TRUE(qm_logger::set_logger_config(config_with(3, qm_logger::kVerbose)));
    // The first call must succeed, so no other test may configure the logger in this process; the
    // death tests do so in their children. This second call must leave the first configuration in
    // place.
    EXPECT_FALSE(qm_logger::set_logger_config(config_with(0, qm_logger::kFatal)));
    EXPECT_EQ(qm_logger::get_logger()->min_level, qm_logger::kVerbose);
    const std::string error = qm_logger::error_line(qm_logger::kError, "m", "f", [] { return std::string("x"); });
    EXPECT_THAT(error, HasSubstr(" E m::f|>|x"));
    // Mode 3 without a log file has no destination, yet the line still goes through the queue and
    // is counted, so the flush below waits for it.
    qm_logger::log_message(*qm_logger::get_logger(), "dropped by mode 3", qm_logger::kError, "m", "f");
    qm_logger::flush_logger();
}

}  // namespace
