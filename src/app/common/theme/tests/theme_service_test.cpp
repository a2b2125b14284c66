/*
 * Checks the theme service against real files in a temporary folder. Each test makes its own
 * folder, drives a service through its constructor and saves, then compares the outcome with the
 * expected theme. Saves are written on another thread, so the file is read back only after a flush
 * or the service's destruction.
 */
#include "app/common/theme/theme_service.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "temporary_folder.hpp"

namespace app::common::theme {
namespace {

using enum ThemeColor;

std::optional<PersonalizedThemeData> on_disk(const std::filesystem::path& path) {
    return read_theme_file(path);
}

TEST(ThemeService, reads_the_file_once) {
    const test_support::TemporaryFolder temp;
    const auto path = temp.path() / "theme.json";
    std::ofstream(path) << R"({"dark_mode": true, "colors": {"MenuColor": "#101010"}})";
    const ThemeService service(path);
    // The service has already read the first text, so stored() must still give "#101010" after
    // this overwrite.
    std::ofstream(path) << R"({"dark_mode": false, "colors": {}})";
    const PersonalizedThemeData first{.dark_mode = true, .colors = {{MenuColor, "#101010"}}};
    EXPECT_EQ(service.stored(), first);

    const ThemeService missing(temp.path() / "none.json");
    EXPECT_EQ(missing.stored(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "none.json"));  // reading makes no file
}

TEST(ThemeService, many_quick_saves_end_with_the_last) {
    const test_support::TemporaryFolder temp;
    const auto path = temp.path() / "theme.json";
    ThemeService service(path);
    PersonalizedThemeData theme;
    for (int i = 0; i < 500; ++i) {
        // The last round, i = 499, leaves "#100499" with dark_mode true; earlier themes may be
        // skipped, but the file must end with that one.
        theme.colors[BgColor] = "#" + std::to_string(100000 + i);
        theme.dark_mode = i % 2 == 1;
        service.save(theme);
    }
    service.flush();
    EXPECT_EQ(on_disk(path), theme);
}

TEST(ThemeService, what_is_queued_is_written_before_it_goes) {
    const test_support::TemporaryFolder temp;
    const auto path = temp.path() / "theme.json";
    const PersonalizedThemeData last{.dark_mode = true, .colors = {{HeaderColor, "#abcdef"}}};
    {
        ThemeService service(path);
        service.save(PersonalizedThemeData{});
        // Leaving the block joins the writer, so the read below cannot run ahead of this save.
        service.save(last);
    }
    EXPECT_EQ(on_disk(path), last);
}

TEST(ThemeService, a_failed_save_leaves_later_saves_working) {
    const test_support::TemporaryFolder temp;
    const auto folder = temp.path() / "settings";
    ThemeService service(folder / "theme.json");
    service.save(PersonalizedThemeData{});  // the folder is not there: logged, nothing written
    // Without this wait the writer could take the first theme after the folder exists, or the
    // second save could replace it, and no write would fail.
    service.flush();
    std::filesystem::create_directories(folder);
    const PersonalizedThemeData theme{.dark_mode = false, .colors = {{BgTxtColor, "#FFFFFF"}}};
    service.save(theme);
    service.flush();
    EXPECT_EQ(on_disk(folder / "theme.json"), theme);
}

}  // namespace
}  // namespace app::common::theme
