/*
 * Checks where settings files are placed, both when their folder can be made and when it cannot.
 * The tests share one temporary per-user base, which app_data puts in the environment before
 * SaveJson::create is first called. The failure test also captures standard error to check the
 * logged line.
 */
#include "utils/save_json.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "qm_logger/logger.hpp"
#include "temporary_folder.hpp"

namespace utils::save_json {
namespace {

constexpr std::string_view kApp = "save-json-test";

// The per-user base is read once per process, so every test here shares one.
const std::filesystem::path& app_data() {
    static const test_support::TemporaryFolder folder;
    // The static initialiser runs setenv just once, after the folder exists; later calls only
    // return the path.
    static const bool set = ::setenv("LOCALAPPDATA", folder.path().c_str(), 1) == 0;
    EXPECT_TRUE(set);
    return folder.path();
}

struct NameCase {
    std::string file_name;
    std::string expected;
};

TEST(SaveJson, file_in_the_named_sub_folder_of_the_per_user_folder) {
    const auto settings = app_data() / kApp / "settings";
    const NameCase cases[] = {
        {"my_personal_theme.json", "my_personal_theme.json"},
        {"  theme.json \t", "theme.json"},
        {"   ", "qm_json_file.json"},
        {"", "qm_json_file.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_name);
        EXPECT_EQ(SaveJson::create(kApp, "settings", c.file_name).path, settings / c.expected);
    }
    // create makes the folder itself, as nothing else in this test does.
    EXPECT_TRUE(std::filesystem::is_directory(settings));
}

TEST(SaveJson, folder_that_cannot_be_made_keeps_the_file_where_it_belongs) {
    ASSERT_TRUE(qm_logger::set_logger_config({.company = "QUILLMORE",
                                              .application = "zelvora-desktop-free",
                                              .log_file = std::nullopt,
                                              .output_mode = 0,
                                              .min_level = qm_logger::kWarning}));
    const auto per_user = app_data() / kApp;
    // The parent must exist first, or the stream below could not create its file.
    std::filesystem::create_directories(per_user);
    // A regular file holding the folder's name makes creating that folder fail. The temporary
    // stream closes at the end of the statement, so the file is in place before create runs.
    std::ofstream(per_user / "blocked") << "a file where the folder should be";

    testing::internal::CaptureStderr();
    const auto json = SaveJson::create(kApp, "blocked", "theme.json");
    // Flushing before the capture ends keeps a pending line from arriving too late to be seen.
    qm_logger::flush_logger();
    const auto logged = testing::internal::GetCapturedStderr();

    EXPECT_EQ(json.path, per_user / "blocked" / "theme.json");
    // The match stops before the error's own text, so its wording can vary.
    EXPECT_NE(logged.find(" E zelvora_desktop_free::utils::save_json::new|>|Error getting path "), std::string::npos)
        << logged;
}

}  // namespace
}  // namespace utils::save_json
