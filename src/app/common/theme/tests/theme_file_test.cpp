/*
 * Tests the theme file as text and on disk: the parser's accepted and refused forms, the writer's
 * exact bytes, and saving and reading under a temporary folder. Failures on disk come back as
 * nullopt or leave the old file, and are otherwise seen only in the log. The tests that look at
 * the log therefore set up the process-wide logger first, capture standard error around the calls,
 * and flush the logger before they read what was captured.
 */
#include "app/common/theme/theme_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "qm_logger/logger.hpp"
#include "temporary_folder.hpp"

namespace app::common::theme {
namespace {

using enum ThemeColor;

// An `expected` of nullopt means the whole text is refused; the reader does not hand back the
// parts it could understand.
struct ReadCase {
    std::string name;
    std::string text;
    std::optional<PersonalizedThemeData> expected;
};

// The process's logger, warnings and above to standard error. It is set once per process: the first test that
// asks sets it, and the others find it so.
void log_warnings_to_stderr() {
    static const bool set = qm_logger::set_logger_config({.company = "QUILLMORE",
                                                          .application = "zelvora-desktop-free",
                                                          .log_file = std::nullopt,
                                                          .output_mode = 0,
                                                          .min_level = qm_logger::kWarning});
    // A fatal check returns only from the function it stands in, so the calling test would go on
    // after a failure here.
    ASSERT_TRUE(set);
}

// The array form goes by position, dark_mode first and the colours second. Color names are
// case-sensitive and an unknown one counts as BgColor, so "BgColor" and "bgcolor" fill the same
// place and the later one in the text wins. Other top-level members are skipped with all they
// contain: the dark_mode inside "extra" is not a second one. A single wrong value, such as the
// number 255, refuses the file although MenuColor before it is valid.
TEST(ThemeFile, reader_accepts_only_the_file_form) {
    const PersonalizedThemeData menu_dark{.dark_mode = true, .colors = {{MenuColor, "#1e1e1e"}}};
    const ReadCase cases[] = {
        {"object form", R"({"dark_mode": true, "colors": {"MenuColor": "#1e1e1e"}})", menu_dark},
        {"array form", R"([true, {"MenuColor": "#1e1e1e"}])", menu_dark},
        {"white space around", " \r\n\t{\"colors\":{\"MenuColor\":\"#1e1e1e\"},\"dark_mode\":true}\n ", menu_dark},
        {"other members skipped",
         R"({"version": 3, "dark_mode": true, "extra": {"dark_mode": 1}, "colors": {"MenuColor": "#1e1e1e"}})",
         menu_dark},
        {"no colours", R"({"dark_mode": false, "colors": {}})", PersonalizedThemeData{}},
        {"every kind",
         R"({"dark_mode": false, "colors": {"BgColor": "#1", "MenuColor": "#2", "HeaderColor": "#3",
             "BgTxtColor": "#4", "MenuTxtColor": "#5", "HeaderTxtColor": "#6"}})",
         PersonalizedThemeData{.dark_mode = false,
                               .colors = {{BgColor, "#1"},
                                          {MenuColor, "#2"},
                                          {HeaderColor, "#3"},
                                          {BgTxtColor, "#4"},
                                          {MenuTxtColor, "#5"},
                                          {HeaderTxtColor, "#6"}}}},
        {"unknown key names BgColor", R"({"dark_mode": false, "colors": {"Background": "#abcdef"}})",
         PersonalizedThemeData{.dark_mode = false, .colors = {{BgColor, "#abcdef"}}}},
        {"later BgColor key wins", R"({"dark_mode": false, "colors": {"BgColor": "#111111", "bgcolor": "#222222"}})",
         PersonalizedThemeData{.dark_mode = false, .colors = {{BgColor, "#222222"}}}},
        {"later BgColor key wins, reversed",
         R"({"dark_mode": false, "colors": {"bgcolor": "#222222", "BgColor": "#111111"}})",
         PersonalizedThemeData{.dark_mode = false, .colors = {{BgColor, "#111111"}}}},
        {"escaped and non-ASCII text", R"({"dark_mode": false, "colors": {"MenuColor": "r\u00f6t\n\"x\""}})",
         PersonalizedThemeData{.dark_mode = false, .colors = {{MenuColor, "r\xC3\xB6t\n\"x\""}}}},

        {"empty", "", std::nullopt},
        {"blank", " \n", std::nullopt},
        {"byte-order mark", "\xEF\xBB\xBF{\"dark_mode\": true, \"colors\": {}}", std::nullopt},
        {"trailing text", R"({"dark_mode": true, "colors": {}} x)", std::nullopt},
        {"trailing value", R"({"dark_mode": true, "colors": {}}{})", std::nullopt},
        {"dark_mode twice", R"({"dark_mode": true, "colors": {}, "dark_mode": false})", std::nullopt},
        {"colors twice", R"({"dark_mode": true, "colors": {}, "colors": {}})", std::nullopt},
        {"colors missing", R"({"dark_mode": true})", std::nullopt},
        {"dark_mode missing", R"({"colors": {}})", std::nullopt},
        {"dark_mode a string", R"({"dark_mode": "true", "colors": {}})", std::nullopt},
        {"dark_mode a number", R"({"dark_mode": 1, "colors": {}})", std::nullopt},
        {"dark_mode null", R"({"dark_mode": null, "colors": {}})", std::nullopt},
        {"colors an array", R"({"dark_mode": true, "colors": []})", std::nullopt},
        {"a colour a number", R"({"dark_mode": true, "colors": {"MenuColor": "#fff", "BgColor": 255}})", std::nullopt},
        {"array of three", R"([true, {}, 1])", std::nullopt},
        {"array of one", R"([true])", std::nullopt},
        {"array in the wrong order", R"([{}, true])", std::nullopt},
        {"another top-level value", "true", std::nullopt},
        {"a comment", "/* theme */ {\"dark_mode\": true, \"colors\": {}}", std::nullopt},
        {"not UTF-8", "{\"dark_mode\": true, \"colors\": {\"MenuColor\": \"\xFF\"}}", std::nullopt},
        {"cut short", R"({"dark_mode": true, "colors": {)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_theme_file(c.text), c.expected);
    }
}

TEST(ThemeFile, writer_puts_members_in_order_with_two_blank_indentation) {
    EXPECT_EQ(theme_file_text(PersonalizedThemeData{}).value(), "{\n  \"dark_mode\": false,\n  \"colors\": {}\n}");
    const PersonalizedThemeData theme{
        .dark_mode = true, .colors = {{HeaderTxtColor, "#FFFFFF"}, {BgColor, "tab\t\"q\" \\ \x01 \xC3\xA9"}}};
    EXPECT_EQ(theme_file_text(theme).value(),
              "{\n"
              "  \"dark_mode\": true,\n"
              "  \"colors\": {\n"
              "    \"BgColor\": \"tab\\t\\\"q\\\" \\\\ \\u0001 \xC3\xA9\",\n"
              "    \"HeaderTxtColor\": \"#FFFFFF\"\n"
              "  }\n"
              "}");
    EXPECT_EQ(parse_theme_file(theme_file_text(theme).value()), theme);
}

// Binary mode and stream buffer iterators keep each byte, white space included, so indentation can
// be compared. A file that cannot be opened gives an empty text.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ThemeFile, save_replaces_the_file_and_reads_back) {
    const test_support::TemporaryFolder folder;
    const auto path = folder.path() / "my_personal_theme.json";
    EXPECT_EQ(read_theme_file(path), std::nullopt);

    const PersonalizedThemeData first{.dark_mode = true, .colors = {{MenuColor, "#1e1e1e"}}};
    save_theme_settings(path, first);
    EXPECT_EQ(read_theme_file(path), first);

    // Its text is shorter than the first theme's, so bytes left over from the old file would show
    // in the comparison below.
    const PersonalizedThemeData second{.dark_mode = false, .colors = {}};
    save_theme_settings(path, second);
    EXPECT_EQ(file_text(path), "{\n  \"dark_mode\": false,\n  \"colors\": {}\n}");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary left";
}

TEST(ThemeFile, failed_save_keeps_the_old_file_and_logs) {
    log_warnings_to_stderr();
    const test_support::TemporaryFolder folder;
    const auto path = folder.path() / "my_personal_theme.json";
    const PersonalizedThemeData kept{.dark_mode = true, .colors = {{BgColor, "#000000"}}};
    save_theme_settings(path, kept);

    testing::internal::CaptureStderr();
    // A colour that is not UTF-8 cannot be written as JSON.
    save_theme_settings(path, PersonalizedThemeData{.dark_mode = false, .colors = {{BgColor, "\xFF"}}});
    // A folder that does not exist cannot take the file.
    save_theme_settings(folder.path() / "missing" / "theme.json", kept);
    // Comes before the capture ends, so that a line the logger still buffers gets into the
    // captured text.
    qm_logger::flush_logger();
    const auto logged = testing::internal::GetCapturedStderr();

    // The first failing save went to this very path, so the old theme is still there only if the
    // file is left alone until the new text is ready.
    EXPECT_EQ(read_theme_file(path), kept);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    // The name in the log line is a fixed text that differs from this code's namespace; renaming
    // the C++ function or its namespace must leave it as it is for this check to pass.
    EXPECT_NE(logged.find(" E zelvora_desktop_free::app::parts::settings::look_feel::save_theme_settings|>|Error: "),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("Cannot create '" + (folder.path() / "missing" / "theme.json").string()), std::string::npos)
        << logged;
}

TEST(ThemeFile, saved_file_is_the_owners_only_whatever_the_umask) {
    const test_support::TemporaryFolder folder;
    const auto path = folder.path() / "my_personal_theme.json";
    // A mask of 0 takes no permission bits away, so the mode checked below comes from the save
    // alone. The mask belongs to the whole process and is put back before the check, so a failure
    // cannot leave it changed for later tests.
    const mode_t old_mask = ::umask(0);
    save_theme_settings(path, PersonalizedThemeData{});
    ::umask(old_mask);
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(ThemeFile, anything_but_a_file_at_the_path_gives_the_default_theme_and_a_logged_error) {
    log_warnings_to_stderr();
    const test_support::TemporaryFolder folder;
    std::filesystem::create_directory(folder.path() / "folder");
    // Opening a FIFO for reading in the ordinary blocking way waits until a writer comes. None
    // comes here, so a reader that did so would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        bool logged;
    };
    // All three give nullopt, but only something that exists and is not a file is worth an error;
    // a missing file is passed over silently.
    const Case cases[] = {{"folder", true}, {"fifo", true}, {"missing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder.path() / c.name;
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_theme_file(path), std::nullopt);
        qm_logger::flush_logger();
        const auto logged = testing::internal::GetCapturedStderr();
        // Ends with the path and without the closing quote, so the wording after it is left open.
        const std::string line =
            " E zelvora_desktop_free::app::parts::settings::look_feel::read_theme_file|>|Error: '" + path.string();
        // Compares two truth values, so the same check wants the line for "folder" and "fifo" and
        // wants it absent for "missing".
        EXPECT_EQ(logged.find(line) != std::string::npos, c.logged) << logged;
    }
}

}  // namespace
}  // namespace app::common::theme
