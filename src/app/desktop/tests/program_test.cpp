#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The real program, run without a display: every start-up that fails before the window ends with a non-zero
// status and with its last log line written, even though the logger writes from a thread of its own.
namespace {

struct ProgramRun {
    int status = -1;
    std::string standard_error;
};

// Runs the program in `folder` with only the given environment.
ProgramRun run_program(const std::filesystem::path& folder, const std::vector<std::string>& environment) {
    const std::filesystem::path errors =
        std::filesystem::temp_directory_path() / ("program_test_" + std::to_string(getpid()));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = ZELVORA_PROGRAM;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errors);
    run.standard_error.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(errors);
    return run;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::filesystem::temp_directory_path() / ("program_test_home_" + std::to_string(getpid()));
        std::filesystem::create_directories(home_ / "config");
    }
    void TearDown() override { std::filesystem::remove_all(home_); }

    // No display, no Secret Service, no settings, nothing outside the loopback.
    std::vector<std::string> environment(const std::filesystem::path& local_app_data) const {
        return {"HOME=" + home_.string(),
                "LOCALAPPDATA=" + local_app_data.string(),
                "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                "DBUS_SESSION_BUS_ADDRESS=disabled:",
                "http_proxy=http://127.0.0.1:9",
                "https_proxy=http://127.0.0.1:9",
                "ALL_PROXY=http://127.0.0.1:9",
                "no_proxy=127.0.0.1,localhost",
                "ASAN_OPTIONS=detect_leaks=0"};
    }

    std::filesystem::path home_;
};

TEST_F(ProgramTest, failed_sign_in_exits_non_zero_with_its_fatal_line_last) {
    const ProgramRun run = run_program(home_, environment(home_ / "data"));
    EXPECT_EQ(run.status, 1);
    const std::string expected =
        " F zelvora_desktop_free::app::desktop::init_ui::initiate|>|Could not authenticate user. Access failed. "
        "Error: ";
    const auto at = run.standard_error.rfind(expected);
    ASSERT_NE(at, std::string::npos) << run.standard_error;
    EXPECT_EQ(run.standard_error.find('\n', at), run.standard_error.size() - 1) << "the fatal line comes last";
    // Without a display, that cause is said first, on a line of its own.
    const auto cause = run.standard_error.find(
        " F zelvora_desktop_free::app::desktop::init_ui::initiate|>|Cannot open the login window: no display\n");
    EXPECT_LT(cause, at) << run.standard_error;
}

TEST_F(ProgramTest, profile_database_failure_exits_non_zero_without_a_line_of_the_start_up) {
    // Files where the per-user folder and the fallback folder "db" should be: no database folder can be made.
    std::ofstream(home_ / "not-a-folder") << "x";
    std::ofstream(home_ / "db") << "x";
    const ProgramRun run = run_program(home_, environment(home_ / "not-a-folder"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standard_error.find("app::desktop::init_ui"), std::string::npos) << run.standard_error;
}

}  // namespace
