#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "global_log.hpp"

namespace test_support {

// One line an action must write, as read back by `log_lines`: level letter and blank, "module::function|>|", and
// the message, where "{user}" stands for the test's user id; exact, or followed by a text the table does not spell
// out (an error text, a record's diagnostic form).
struct ExpectedLine {
    enum Tail { kExact, kThenMore };
    std::string level;  // "V ", "W ", "E "
    std::string location;
    std::string message;
    Tail tail = kExact;
};

// The lines written since `before` hold every expected one, and each warning or error among them is an expected one.
inline void expect_log_lines(const std::vector<std::string>& lines, std::size_t before,
                             const std::vector<ExpectedLine>& expected, const std::string& user_id) {
    using ::testing::Matcher;
    const std::vector<std::string> written(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
    const auto severe = [](const std::string& line) { return line.starts_with("W ") || line.starts_with("E "); };
    std::vector<Matcher<const std::string&>> all;
    std::vector<Matcher<const std::string&>> severe_expected;
    for (const ExpectedLine& line : expected) {
        std::string text = line.level + line.location + line.message;
        for (auto at = text.find("{user}"); at != std::string::npos; at = text.find("{user}", at))
            text.replace(at, 6, user_id);
        Matcher<const std::string&> matcher = ::testing::Eq(text);
        if (line.tail == ExpectedLine::kThenMore)
            matcher = ::testing::AllOf(::testing::StartsWith(text), ::testing::Ne(text));
        all.push_back(matcher);
        if (severe(text))
            severe_expected.push_back(matcher);
    }
    EXPECT_THAT(written, ::testing::IsSupersetOf(all));
    for (const std::string& line : written) {
        if (severe(line)) {
            EXPECT_THAT(line, ::testing::AnyOfArray(severe_expected)) << "a warning or error no action should write";
        }
    }
}

// An action of a table, run on a user of its own, and the lines it must write.
struct LogLineCase {
    const char* action;
    std::function<void(const std::string& user)> run;
    std::vector<ExpectedLine> lines;
};

// Runs each case on a user `new_user` makes, and checks the lines of the process's log that case wrote.
template <class NewUser>
void expect_each_case_logs(std::span<const LogLineCase> cases, NewUser new_user) {
    for (const LogLineCase& c : cases) {
        SCOPED_TRACE(c.action);
        const std::string user = new_user();
        const std::size_t before = global_log_lines().size();
        c.run(user);
        expect_log_lines(global_log_lines(), before, c.lines, user);
    }
}

}  // namespace test_support
