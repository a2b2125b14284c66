/*
 * Checks which folders the os functions report for the user, the program and the working
 * directory, mostly under chosen environment variables. ScopedEnvironment changes one variable and
 * puts its old state back at the end of the scope, so no setting leaks into the next case or test.
 * The environment belongs to the whole process, so these tests must not run on several threads at
 * once.
 */
#include <os/folders.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // empty optional unsets the variable, while "" leaves it set but empty. Only the pointer to
    // the name is kept, so the name must outlive the object, as string literals do.
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Folders, local_app_data_folder_follows_the_variables_in_order) {
    struct Case {
        std::optional<std::string> local_app_data;
        std::optional<std::string> xdg_data_home;
        std::optional<std::string> home;
        std::string expected;
    };
    // An empty LOCALAPPDATA and a relative XDG_DATA_HOME are passed over as if unset: the last row
    // falls through to HOME and gives /home/u/.local/share.
    const Case cases[] = {
        {"/tmp/lad", "/tmp/xdg", "/home/u", "/tmp/lad"},
        {std::nullopt, "/tmp/xdg", "/home/u", "/tmp/xdg"},
        {"", "/tmp/xdg", "/home/u", "/tmp/xdg"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share"},
        {std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnvironment local_app_data("LOCALAPPDATA", c.local_app_data);
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg_data_home);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(os::local_app_data_folder(), c.expected);
    }
}

TEST(Folders, without_home_variable_the_password_database_answers) {
    ScopedEnvironment local_app_data("LOCALAPPDATA", std::nullopt);
    ScopedEnvironment xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnvironment home("HOME", std::nullopt);
    ScopedEnvironment profile("USERPROFILE", std::nullopt);
    // The user running the tests needs a home folder with an absolute path in the password
    // database, or the checks below fail.
    const std::optional<std::filesystem::path> folder = os::user_profile_folder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->is_absolute());
    EXPECT_EQ(os::local_app_data_folder(), *folder / ".local" / "share");
}

TEST(Folders, user_profile_prefers_userprofile_then_home) {
    {
        ScopedEnvironment profile("USERPROFILE", "/profiles/me");
        ScopedEnvironment home("HOME", "/home/me");
        EXPECT_EQ(os::user_profile_folder(), std::filesystem::path("/profiles/me"));
    }
    ScopedEnvironment profile("USERPROFILE", "");
    ScopedEnvironment home("HOME", "/home/me");
    EXPECT_EQ(os::user_profile_folder(), std::filesystem::path("/home/me"));
}

TEST(Folders, program_file_and_current_folder) {
    const std::optional<std::filesystem::path> program = os::program_file_path();
    ASSERT_TRUE(program.has_value());
    // This is the file name of the running test executable, so renaming that program breaks the
    // check.
    EXPECT_EQ(program->filename(), "platform_os_test");
    EXPECT_TRUE(std::filesystem::is_regular_file(*program));
    EXPECT_EQ(os::current_folder(), std::filesystem::current_path());
}

}  // namespace
