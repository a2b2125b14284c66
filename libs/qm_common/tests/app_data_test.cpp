/*
 * Checks how qm_common builds, creates and protects a program's data folders, and how it takes a
 * folder and a name from a program's path. The data folder tests work below a TemporaryFolder, so
 * the user's real folders stay untouched. Most hand their base to AppDataFolder directly; one goes
 * through the LOCALAPPDATA variable of the process. The path rules are checked as a table on plain
 * values, then once end to end by running a copied probe program and reading what it prints.
 */
#include <qm_common/app_data.hpp>

#include <gtest/gtest.h>
#include <test_support/temporary_folder.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using qm_common::app_folder_info_of;
using qm_common::AppDataFolder;

using test_support::TemporaryFolder;

TEST(AppData, sub_folders_are_trimmed_and_created) {
    struct Case {
        std::optional<std::string_view> first;
        std::optional<std::string_view> second;
        std::string relative;
    };
    // A part that is blank after trimming counts as absent, so two blank parts give the base
    // itself. The last case needs trimming that knows Unicode spaces, not just ASCII ones.
    const Case cases[] = {
        {std::nullopt, std::nullopt, ""},
        {"   ", "\t\n", ""},
        {"zelvora_desktop_free", std::nullopt, "zelvora_desktop_free"},
        {" zelvora_desktop_free ", " db ", "zelvora_desktop_free/db"},
        {std::nullopt, "cache", "cache"},
        {"", "settings", "settings"},
        {"\xC2\xA0qm_secure_storage\xE3\x80\x80", ".ces", "qm_secure_storage/.ces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        // A new base for each case, so a folder left by an earlier case cannot satisfy the
        // directory check.
        TemporaryFolder base;
        const AppDataFolder folder(base.path() / "local");
        base::Result<std::string> path = folder.path(c.first, c.second);
        ASSERT_TRUE(path.has_value()) << path.error().text();
        // Appending an empty path would add a trailing separator, and the comparison would then
        // fail.
        const fs::path expected = c.relative.empty() ? base.path() / "local" : base.path() / "local" / c.relative;
        EXPECT_EQ(fs::path(*path), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        // Asking again for an existing folder is no error.
        EXPECT_TRUE(folder.path(c.first, c.second).has_value());
    }
}

TEST(AppData, the_named_folders_are_private_even_when_made_open_before) {
    TemporaryFolder base;
    const fs::path local = base.path() / "local";
    fs::create_directories(local / "app");
    fs::permissions(local, fs::perms(0755));
    fs::permissions(local / "app", fs::perms(0755));
    // With no mask, the modes seen below come from the code alone; a mask of 077 would make new
    // folders private whatever was asked for. It is restored before the first ASSERT, which may
    // leave the test early.
    const mode_t old_mask = ::umask(0);
    base::Result<std::string> path = AppDataFolder(local).path("app", "db");
    ::umask(old_mask);
    ASSERT_TRUE(path.has_value()) << path.error().text();
    EXPECT_EQ(fs::status(local).permissions(), fs::perms(0755)) << "the base is not the program's own";
    EXPECT_EQ(fs::status(local / "app").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(local / "app" / "db").permissions(), fs::perms::owner_all);
}

TEST(AppData, creation_failure_is_an_error) {
    TemporaryFolder base;
    // A regular file in the base's place makes creation fail for every user, root included.
    std::ofstream(base.path() / "taken") << "a file, not a folder";
    base::Result<std::string> path = AppDataFolder(base.path() / "taken").path("db");
    ASSERT_TRUE(path.is_error());
    EXPECT_NE(path.error().text().find("taken"), std::string::npos);
}

TEST(AppData, process_folder_follows_localappdata) {
    TemporaryFolder base;
    // The final 1 replaces a value the environment may already hold.
    setenv("LOCALAPPDATA", base.path().c_str(), 1);
    base::Result<std::string> path = qm_common::local_app_data_path("app", "db");
    ASSERT_TRUE(path.has_value()) << path.error().text();
    EXPECT_EQ(fs::path(*path), base.path() / "app" / "db");
    EXPECT_TRUE(fs::is_directory(base.path() / "app" / "db"));
}

TEST(AppFolderInfo, parent_folder_and_its_name) {
    struct Case {
        std::optional<fs::path> path;
        std::string app_name;
        std::optional<std::string> folder;
        std::string name;
    };
    // A trailing slash is ignored: "/home/me/" gives "/home", where parent_path() alone would give
    // "/home/me". Without a folder name the trimmed app_name is used, and "." when that is blank
    // too. The split literals keep the "d" out of the hex escape before it.
    const Case cases[] = {
        {"/opt/zelvora-desktop-free/zelvora", "app", "/opt/zelvora-desktop-free", "zelvora-desktop-free"},
        {"/home/me/", "app", "/home", "home"},
        {"/zelvora", " app ", "/", "app"},  // program at the root: root folder, fallback name
        {"/", "app", std::nullopt, "app"},  // the path is a root: no folder
        {std::nullopt, "app", std::nullopt, "app"},
        {std::nullopt, "  ", std::nullopt, "."},
        {"/srv/b\xFF"
         "d/x",
         "app", std::nullopt,
         "b\xEF\xBF\xBD"
         "d"},  // not valid UTF-8: no folder, name repaired
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.value_or("<none>").string());
        const qm_common::AppFolderInfo info = app_folder_info_of(c.path, c.app_name);
        EXPECT_EQ(info.folder, c.folder);
        EXPECT_EQ(info.name, c.name);
    }
}

TEST(AppFolderInfo, program_in_a_folder_named_tools) {
    TemporaryFolder base;
    const fs::path tools = base.path() / "tools";
    fs::create_directories(tools);
    fs::copy_file(APP_FOLDER_PROBE, tools / "probe");
    std::FILE* pipe = popen((tools / "probe").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // Lines longer than the buffer arrive in pieces, and appending joins them again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output, tools.string() + "\ntools\n");
}

}  // namespace
