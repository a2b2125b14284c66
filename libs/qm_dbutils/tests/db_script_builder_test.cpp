/*
 * Checks which migration text comes out for a database name and a stored version. The version
 * counts the scripts already run, so the builder skips that many, joins the rest in order and
 * appends an UPDATE that records the new count. With nothing pending, or a name that does not
 * match, the result is no text at all, not an error.
 */
#include <qm_dbutils/db_script_builder.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using qm_dbutils::database_script_builder;
using qm_dbutils::DbScriptEntry;
using testing::MatchesRegex;

const std::string kA = "CREATE TABLE a (x TEXT);";
const std::string kB = "CREATE TABLE b (x TEXT);";
const std::string kC = "CREATE TABLE c (x TEXT);";

// The entry for another name comes first, so a builder that took the first entry instead of
// matching the name would fail. The inner lambda keeps its own copy of the scripts, which outlives
// the parameter.
std::vector<DbScriptEntry> providers(std::vector<std::string> scripts) {
    return {{"other", [] { return std::vector<std::string>{"CREATE TABLE other (x TEXT);"}; }},
            {"main", [scripts] { return scripts; }}};
}

// The recorded version and time: "UPDATE db_version_ctrl SET current_version = N, current_release = 1, ...".
std::string update_pattern(int version) {
    return "UPDATE db_version_ctrl SET current_version = " + std::to_string(version) +
           ", current_release = 1, install_date_utc = '[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}"
           "(\\.[0-9]+)?\\+00:00';";
}

TEST(DbScriptBuilder, scripts_from_the_stored_version_then_the_update) {
    struct Case {
        const char* label;
        std::vector<std::string> scripts;
        std::int64_t version;
        std::string expected_scripts;
        int recorded_version;
    };
    // Version 2 of 3 skips kA and kB, leaves kC and records 3.
    const Case cases[] = {
        {"new database, one script", {kA}, 0, kA, 1},
        {"new database, three scripts", {kA, kB, kC}, 0, kA + kB + kC, 3},
        {"version 2 of 3", {kA, kB, kC}, 2, kC, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<std::string> script = database_script_builder("main", c.version, providers(c.scripts));
        ASSERT_TRUE(script.has_value());
        // Must stop the test on a mismatch: the substr below throws if the script is shorter than
        // the expected part.
        ASSERT_EQ(script->substr(0, c.expected_scripts.size()), c.expected_scripts);
        EXPECT_THAT(script->substr(c.expected_scripts.size()), MatchesRegex(update_pattern(c.recorded_version)));
    }
}

TEST(DbScriptBuilder, nothing_to_run) {
    struct Case {
        const char* label;
        std::string name;
        std::int64_t version;
        std::vector<DbScriptEntry> providers;
    };
    // Names are compared as given: the blanks around main are not trimmed away.
    const Case cases[] = {
        {"schema current", "main", 1, providers({kA})},
        {"newer than the scripts", "main", 5, providers({kA})},
        {"negative version", "main", -1, providers({kA})},
        {"name with blanks around it", " main ", 0, providers({kA})},
        {"blank name", "  ", 0, providers({kA})},
        {"no entry for the name", "missing", 0, providers({kA})},
        {"no providers", "main", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(database_script_builder(c.name, c.version, c.providers), std::nullopt);
    }
}

TEST(DbScriptBuilder, short_script_comes_back_without_update) {
    // Blanks are kept. The adapter trims this to 9 bytes, under the 13 it needs before it runs a
    // script.
    EXPECT_EQ(database_script_builder("main", 0, providers({"  SELECT 1;  "})), "  SELECT 1;  ");
}

}  // namespace
