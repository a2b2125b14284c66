/*
 * Checks the SQL text built for each statement kind, and what the builder logs along the way. Text
 * cases compare whole strings. Logging cases go through logged_by, which reads what one action
 * adds to the log file set up by log_file. The logger is process-wide, so the tests that share
 * that file call log_file first, while the death test sets up its own state in a child process.
 */
#include <qm_dbutils/db_statement_builder.hpp>

#include <qm_logger/logger.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using qm_dbutils::Connector;
using qm_dbutils::create_statement_string;
using qm_dbutils::StatementKind;
using qm_dbutils::WhereCondition;
using Columns = std::optional<std::vector<std::string>>;
using Conditions = std::optional<std::vector<WhereCondition>>;
using testing::HasSubstr;

// The log file of this test process, removed at exit.
struct TestLogFile {
    std::filesystem::path path;
    ~TestLogFile() { std::filesystem::remove(path); }
};

// The process's logger, set once for this test binary at minimum level 40, writing only to a log file.
const std::filesystem::path& log_file() {
    // The lambda runs on the first call only. Its result is built straight into the static, with
    // no temporary whose destructor would delete the file early.
    static const TestLogFile file = [] {
        // The process id keeps test binaries that run at the same time from sharing a file.
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("qm_dbutils_test_" + std::to_string(getpid()) + ".log");
        qm_logger::set_logger_config({"QUILLMORE", "app", path.string(), 3, qm_logger::kWarning});
        return TestLogFile{path};
    }();
    return file.path;
}

// What the logger appends to its file while `action` runs.
template <typename F>
std::string logged_by(F action) {
    const auto size_of = [] {
        std::error_code error;
        const auto size = std::filesystem::file_size(log_file(), error);
        // A file that does not exist yet counts as 0 bytes, so the read then starts at its
        // beginning.
        return error ? 0 : size;
    };
    const auto before = size_of();
    action();
    // Lines the logger still holds back would otherwise be missing from the read.
    qm_logger::flush_logger();
    std::ifstream file(log_file());
    file.seekg(static_cast<std::streamoff>(before));
    std::stringstream text;
    // When nothing was added, this inserts no characters and sets a fail bit on text, but str()
    // still gives an empty string, which the silent cases expect.
    text << file.rdbuf();
    return text.str();
}

struct Case {
    const char* name;
    StatementKind kind;
    std::string table;
    Columns columns;
    Conditions conditions;
    std::optional<std::string> trailing;
    std::string expected;
};

TEST(StatementBuilder, statement_texts) {
    // Called for its effect: it configures the logger before the builder can use it.
    log_file();
    // A connector stands before its own term, so the first term's is ignored and None on a later
    // one becomes AND. No parentheses are added: a = ? OR b = ? AND c = ? groups as a OR (b AND c)
    // in SQL. Trailing text is trimmed and then kept only if long enough: "  ASC1 " shrinks to 4
    // bytes and is dropped, "  LIMIT 1 \n" to 7 and is kept. The closing semicolon is added
    // regardless, hence the doubled one.
    const Case cases[] = {
        {"select with limit", StatementKind::Select, "db_version_ctrl", Columns{{"current_version"}}, std::nullopt,
         "LIMIT 1", "SELECT current_version FROM db_version_ctrl LIMIT 1;"},
        {"insert of two columns", StatementKind::Insert, "db_version_ctrl",
         Columns{{"current_version", "current_release"}}, std::nullopt, std::nullopt,
         "INSERT INTO db_version_ctrl (current_version, current_release) VALUES (?, ?);"},
        {"insert of one column", StatementKind::Insert, "t", Columns{{"a"}}, std::nullopt, std::nullopt,
         "INSERT INTO t (a) VALUES (?);"},
        {"update by key", StatementKind::Update, "contact", Columns{{"contact_name", "contact_email"}},
         Conditions{{{"contact_id", "=", Connector::None}}}, std::nullopt,
         "UPDATE contact SET contact_name = ?, contact_email = ? WHERE contact_id = ?;"},
        {"absent connector joins with AND", StatementKind::Select, "job_application", Columns{{"company"}},
         Conditions{{{"job_id", "=", Connector::None}, {"user_id", "=", Connector::None}}}, std::nullopt,
         "SELECT company FROM job_application WHERE job_id = ? AND user_id = ?;"},
        {"first connector ignored, later OR", StatementKind::Select, "t", Columns{{"a"}},
         Conditions{{{"company", "=", Connector::And}, {"title", "=", Connector::Or}}}, std::nullopt,
         "SELECT a FROM t WHERE company = ? OR title = ?;"},
        {"first term with OR opens without a word", StatementKind::Select, "t", Columns{{"a"}},
         Conditions{{{"a", "IS", Connector::Or}}}, std::nullopt, "SELECT a FROM t WHERE a IS ?;"},
        {"mixed connectors and order by", StatementKind::Select, "t", Columns{{"a", "b"}},
         Conditions{{{"a", "=", Connector::None}, {"b", "IS", Connector::And}}}, "order by a",
         "SELECT a, b FROM t WHERE a = ? AND b IS ? order by a;"},
        {"three terms, no parentheses", StatementKind::Delete, "links", std::nullopt,
         Conditions{{{"a", "=", Connector::None}, {"b", "=", Connector::Or}, {"c", "=", Connector::And}}}, std::nullopt,
         "DELETE FROM links WHERE a = ? OR b = ? AND c = ?;"},
        {"insert keeps terms after its values", StatementKind::Insert, "t", Columns{{"a"}},
         Conditions{{{"k", "=", Connector::None}}}, std::nullopt, "INSERT INTO t (a) VALUES (?) WHERE k = ?;"},
        {"empty term list adds no WHERE", StatementKind::Select, "t", Columns{{"a"}},
         Conditions{std::vector<WhereCondition>{}}, std::nullopt, "SELECT a FROM t;"},
        {"short trailing text dropped", StatementKind::Select, "t", Columns{{"a"}}, std::nullopt, "DESC",
         "SELECT a FROM t;"},
        {"five bytes dropped", StatementKind::Select, "t", Columns{{"a"}}, std::nullopt, "  ASC1 ", "SELECT a FROM t;"},
        {"blank trailing text dropped", StatementKind::Select, "t", Columns{{"a"}}, std::nullopt, " ",
         "SELECT a FROM t;"},
        {"trailing text trimmed", StatementKind::Select, "t", Columns{{"a"}}, std::nullopt, "  LIMIT 1 \n",
         "SELECT a FROM t LIMIT 1;"},
        {"own semicolon doubled", StatementKind::Select, "t", Columns{{"a"}}, std::nullopt, "LIMIT 1;",
         "SELECT a FROM t LIMIT 1;;"},
        {"delete ignores columns", StatementKind::Delete, "job_history", Columns{{"a", "b"}},
         Conditions{{{"job_id", "=", Connector::None}}}, std::nullopt, "DELETE FROM job_history WHERE job_id = ?;"},
        {"names pass through unchecked", StatementKind::Update, "", Columns{{"a"}},
         Conditions{{{"b", "", Connector::None}}}, std::nullopt, "UPDATE  SET a = ? WHERE b  ?;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Result<std::string> statement =
            create_statement_string(c.kind, c.table, c.columns, c.conditions, c.trailing);
        ASSERT_TRUE(statement.has_value()) << statement.error().text();
        EXPECT_EQ(*statement, c.expected);
    }
}

TEST(StatementBuilder, format_condition_carries_its_connector) {
    // A term formatted alone keeps its connector; it is whole statements that drop the first one
    // and turn None into AND.
    EXPECT_EQ(qm_dbutils::format_condition({"a", "=", Connector::And}), "AND a = ?");
    EXPECT_EQ(qm_dbutils::format_condition({"a", "IS", Connector::Or}), "OR a IS ?");
    EXPECT_EQ(qm_dbutils::format_condition({"a", "=", Connector::None}), "a = ?");
}

TEST(StatementBuilder, missing_columns_are_an_error_line) {
    log_file();
    struct ErrorCase {
        StatementKind kind;
        Columns columns;
        std::string message;
    };
    // No list and an empty list both fail and differ only in the message: "None provided" against
    // "0 provided". DELETE is absent because it ignores columns.
    const ErrorCase cases[] = {
        {StatementKind::Select, std::nullopt, "SELECT statement requires columns. None provided"},
        {StatementKind::Insert, std::nullopt, "INSERT statement requires columns. None provided"},
        {StatementKind::Update, Columns{std::vector<std::string>{}}, "UPDATE statement requires columns. 0 provided"},
        {StatementKind::Select, Columns{std::vector<std::string>{}}, "SELECT statement requires columns. 0 provided"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        // A builder call that never assigned the result would leave this text, which the pattern
        // below rejects.
        base::Result<std::string> statement = base::Error("unset");
        const std::string logged =
            logged_by([&] { statement = create_statement_string(c.kind, "t", c.columns, std::nullopt, std::nullopt); });
        ASSERT_TRUE(statement.is_error());
        // The error text is a complete log line: company, application, a 28-character time, the
        // level letter, the origin and the message. The bars are escaped because a plain one means
        // alternation.
        EXPECT_THAT(statement.error().text(),
                    testing::MatchesRegex("QUILLMORE app [0-9T:.+-]{28} E "
                                          "qm_dbutils::db_statement_builder::create_statement_string\\|>\\|" +
                                          c.message));
        EXPECT_EQ(logged, "");  // an error text is built, not written
    }
}

TEST(StatementBuilder, delete_without_where_warns_and_still_builds) {
    log_file();
    struct DeleteCase {
        std::string table;
        Conditions conditions;
        bool warns;
    };
    // An empty condition list counts like an absent one: both would clear the whole table, so both
    // warn.
    const DeleteCase cases[] = {
        {"contact", std::nullopt, true},
        {"interview", Conditions{std::vector<WhereCondition>{}}, true},
        {"links", Conditions{{{"page_id", "=", Connector::None}}}, false},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.table);
        base::Result<std::string> statement = base::Error("unset");
        const std::string logged = logged_by([&] {
            statement = create_statement_string(StatementKind::Delete, c.table, Columns{{"ignored"}}, c.conditions, "");
        });
        ASSERT_TRUE(statement.has_value());
        EXPECT_THAT(*statement, testing::StartsWith("DELETE FROM " + c.table));
        if (c.warns) {
            EXPECT_EQ(*statement, "DELETE FROM " + c.table + ";");
            // HasSubstr skips the head of the line, whose time changes from run to run.
            EXPECT_THAT(logged, HasSubstr(" W qm_dbutils::db_statement_builder::create_statement_string|>|"
                                          "Are you deleting all from '" +
                                          c.table + "'?\n"));
        } else {
            EXPECT_EQ(logged, "");
        }
    }
}

// With the logger filtering level 50 out, or not configured, the error carries an empty text.
TEST(StatementBuilderDeathTest, error_text_is_empty_when_the_logger_drops_it) {
    // This style starts the test binary afresh for the child, so the child has no logger
    // configuration from earlier tests. A plain fork would inherit one and spoil the unconfigured
    // case.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto error_is_empty = [](std::optional<qm_logger::LogLevel> min_level) {
        if (min_level)
            qm_logger::set_logger_config({"QUILLMORE", "app", std::nullopt, 3, *min_level});
        base::Result<std::string> statement =
            create_statement_string(StatementKind::Select, "t", std::nullopt, std::nullopt, std::nullopt);
        // The child reports through its exit code, as a failed expectation there would not reach
        // the parent.
        std::exit(statement.is_error() && statement.error().text().empty() ? 0 : 1);
    };
    // kFatal as the minimum drops the error line, and with it the text the error would carry.
    EXPECT_EXIT(error_is_empty(qm_logger::kFatal), testing::ExitedWithCode(0), "");
    // No value leaves the logger unconfigured.
    EXPECT_EXIT(error_is_empty(std::nullopt), testing::ExitedWithCode(0), "");
}

}  // namespace
