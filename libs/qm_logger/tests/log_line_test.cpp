/*
 * Checks the text of log lines without a logger or any output. Level letters and timestamps are
 * compared with fixed tables of inputs, including the values at the edges. Whole lines hold the
 * current time, so their head and tail are compared exactly and the timestamp between them only by
 * its form.
 */
#include <qm_logger/logger.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using qm_logger::format_log_message;
using qm_logger::format_log_timestamp;
using qm_logger::LoggerConfig;
using qm_logger::LogLevel;

TEST(LogLine, level_letters) {
    struct Case {
        // An int, because a trace of the 8-bit level would print a character rather than a number.
        int level;
        char letter;
    };
    // 45 lies between two named levels and takes the lower one's letter; 61 is the first above
    // fatal and 255 the largest a level can hold.
    const Case cases[] = {{0, 'V'},  {10, 'T'}, {20, 'D'}, {30, 'I'}, {40, 'W'}, {45, 'W'},
                          {50, 'E'}, {60, 'F'}, {61, 'N'}, {70, 'N'}, {255, 'N'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(qm_logger::level_letter(static_cast<LogLevel>(c.level)), c.letter);
    }
}

TEST(LogLine, timestamp_form_utc_milliseconds_truncated) {
    using std::chrono::system_clock;
    struct Case {
        system_clock::time_point time;
        std::string expected;
    };
    // The 999 microseconds are dropped, not rounded up to .124. The third time is one millisecond
    // before the leap day of 2000.
    const Case cases[] = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000+0000"},
        {system_clock::time_point{1'767'225'600'123ms + 999us}, "2026-01-01T00:00:00.123+0000"},
        {system_clock::time_point{951'782'399'999ms}, "2000-02-28T23:59:59.999+0000"},
        // A clock set before 1970 reads as the epoch instead of stopping the program.
        {system_clock::time_point{-86'400'000ms}, "1970-01-01T00:00:00.000+0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_log_timestamp(c.time), c.expected);
    }
    // The current time cannot be known beforehand, so only its form is checked.
    EXPECT_THAT(
        qm_logger::log_timestamp(),
        testing::MatchesRegex(R"(20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\.[0-9]{3}\+0000)"));
}

TEST(LogLine, line_format) {
    const LoggerConfig config{"QUILLMORE", "zelvora-desktop-free", std::nullopt, 0, qm_logger::kWarning};
    struct Case {
        std::string message;
        LogLevel level;
        std::string module;
        std::string function;
        std::string tail;
    };
    // The message goes in unchanged, newline included, and empty parts still leave their
    // separators.
    const Case cases[] = {
        {"Are you deleting all from 'contact'?", qm_logger::kWarning, "qm_dbutils::db_statement_builder",
         "create_statement_string",
         " W qm_dbutils::db_statement_builder::create_statement_string|>|Are you deleting all from 'contact'?"},
        {"two\nlines", qm_logger::kFatal, "m", "f", " F m::f|>|two\nlines"},
        {"", qm_logger::kVerbose, "", "", " V ::|>|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        const std::string line = format_log_message(config, c.message, c.level, c.module, c.function);
        const std::string head = "QUILLMORE zelvora-desktop-free ";
        // Fatal on a mismatch, because the cuts below count from the end of this head.
        ASSERT_EQ(line.substr(0, head.size()), head);
        // 28 is the timestamp's fixed length: 10 for the date, 1 for the T, 8 for the time, 4 for
        // the milliseconds and 5 for the offset.
        const std::string timestamp = line.substr(head.size(), 28);
        EXPECT_THAT(timestamp, testing::MatchesRegex(R"([0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}\.[0-9]{3}\+0000)"));
        EXPECT_EQ(line.substr(head.size() + 28), c.tail);
    }
}

}  // namespace
