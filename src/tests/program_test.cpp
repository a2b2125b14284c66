#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <os/instance_lock.hpp>
#include <qm_common/digest.hpp>
#include <qm_dbutils/sqlite_adapter.hpp>
#include <test_support/odd_files.hpp>

// The real program, run without a display: every start-up that fails before the window ends with a non-zero
// status and with its last log line written, even though the logger writes from a thread of its own.
namespace {

using test_support::OddFile;

struct ProgramRun {
    int status = -1;
    std::string standard_error;
};

// Runs the program in `folder` with only the given environment; with a file-size limit (in blocks of 512 bytes)
// it finds the disk full, the signal of a write past the limit left as the system sets it.
ProgramRun run_program(const std::filesystem::path& folder, const std::vector<std::string>& environment,
                       std::optional<int> file_size_limit = std::nullopt) {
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
    std::vector<std::string> arguments{program};
    if (file_size_limit) {
        arguments = {"/usr/bin/prlimit", "--fsize=" + std::to_string(*file_size_limit * 512), program};
    }
    // A start-up that hangs ends after a minute, with status 124.
    arguments.insert(arguments.begin(), {"/usr/bin/timeout", "--kill-after=5", "60"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    // Whatever this test process does with SIGXFSZ, the program starts with the system's default.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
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

TEST_F(ProgramTest, a_profile_database_that_cannot_be_opened_is_named_in_a_fatal_line_and_left_alone) {
    const std::filesystem::path data = home_ / "data";
    const std::filesystem::path db_folder = data / "zelvora-desktop-free" / "db";
    const std::filesystem::path file = db_folder / qm_dbutils::database_file_name("qm_user_data");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::filesystem::path named;  // the path the fatal line names (or the start of it)
        std::optional<int> file_size_limit = std::nullopt;
    };
    const Case cases[] = {
        {"random bytes", [&] { std::ofstream(file, std::ios::binary) << std::string(8192, '\x5a'); }, file},
        {"a damaged header",
         [&] {
             std::ofstream(file, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4080, 'x');
         },
         file},
        {"a folder in its place", [&] { std::filesystem::create_directory(file); }, file},
        {"a full disk", [] {}, file, 4},
        // A file where the database folder should be: it cannot be made, and none is made elsewhere.
        {"no folder",
         [&] {
             std::filesystem::remove_all(db_folder);
             std::ofstream(db_folder) << "x";
         },
         db_folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(db_folder);
        c.arrange();
        const auto before =
            std::filesystem::exists(file) ? std::filesystem::last_write_time(file) : std::filesystem::file_time_type();
        const ProgramRun run = run_program(home_, environment(data), c.file_size_limit);
        EXPECT_EQ(run.status, 1);
        const std::string expected =
            " F zelvora_desktop_free::app::desktop::init_ui::initiate|>|Cannot open the profile database. Error: ";
        const auto at = run.standard_error.rfind(expected);
        ASSERT_NE(at, std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("'" + c.named.string(), at), std::string::npos) << run.standard_error;
        // What was there stays as it was; a database the full disk kept from being made is not left half made.
        if (c.file_size_limit) {
            EXPECT_FALSE(std::filesystem::exists(file));
        } else if (std::filesystem::exists(file)) {
            EXPECT_EQ(std::filesystem::last_write_time(file), before);
        }
        EXPECT_FALSE(std::filesystem::exists(home_ / "db")) << "nothing in the current folder";
    }
}

// Every path below the folder, with its size for files.
std::vector<std::string> contents(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        found.push_back(entry.path().string() +
                        (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : std::string()));
    std::sort(found.begin(), found.end());
    return found;
}

// Without a per-user folder of the user's own, anything saved would go where others may read, swap or delete it:
// the start ends at once with one line naming the folder and why, writing nothing anywhere.
TEST_F(ProgramTest, without_a_per_user_folder_of_its_own_the_start_ends_with_one_line_and_writes_nothing) {
    const std::filesystem::path blocker = home_ / "blocker";
    std::ofstream(blocker) << "a file where the data folder should be";
    struct Case {
        const char* name;
        std::filesystem::path local_app_data;
        std::string folder;  // the per-user folder the line names
        std::string why;
        std::function<bool()> arrange = [] { return true; };
    };
    const std::filesystem::path others = home_ / "others";
    const Case cases[] = {
        {"it cannot be made", blocker / "data", (blocker / "data" / "zelvora-desktop-free").string(),
         "Not a directory"},
        {"no home, so under the current folder", "data", "data/zelvora-desktop-free", "under the current folder"},
        {"another user owns it", others, (others / "zelvora-desktop-free").string(), "belongs to another user",
         [&] {
             std::filesystem::create_directories(others / "zelvora-desktop-free");
             // Only root can give a folder away.
             return ::geteuid() == 0 && ::chown((others / "zelvora-desktop-free").c_str(), 65534, 65534) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.arrange()) {
            std::cerr << "skipped: " << c.name << " (needs root)\n";
            continue;
        }
        const std::vector<std::string> before = contents(home_);
        const ProgramRun run = run_program(home_, environment(c.local_app_data));
        EXPECT_EQ(run.status, 1);
        const std::string expected =
            " F zelvora_desktop_free::main::main|>|No per-user folder: cannot use '" + c.folder + "': ";
        const auto at = run.standard_error.find(expected);
        ASSERT_NE(at, std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find(c.why, at), std::string::npos) << run.standard_error;
        EXPECT_EQ(std::count(run.standard_error.begin(), run.standard_error.end(), '\n'), 1) << run.standard_error;
        EXPECT_EQ(contents(home_), before) << "nothing written";
    }
}

TEST_F(ProgramTest, something_else_where_a_protected_file_belongs_is_named_and_ends_the_start) {
    const std::filesystem::path data = home_ / "data";
    const std::filesystem::path token_file = data / "qm_secure_storage" / ".ces" /
                                             qm_common::sha3_base64_digest("zelvora-desktop-freeoauthtokenaccesstoken");
    const std::filesystem::path key_file = data / "user_data_protection" / "user.key";
    // Settings that reach the stored sign-in without any request.
    std::vector<std::string> variables = environment(data);
    variables.push_back("ZELVORA_OAUTH_SETTINGS=prod:\n  redirect_port: '8765'\n  domain: 127.0.0.1\n  client_id: c\n");
    variables.push_back("ZELVORA_TOKEN_KEYS=prod:\n  oauthtoken: the token key\n");
    struct Case {
        const char* name;
        std::filesystem::path path;
        OddFile kind;
    };
    const Case cases[] = {{"a pipe at the stored token", token_file, OddFile::Pipe},
                          {"a folder at the stored token", token_file, OddFile::Folder},
                          {"a pipe at the key", key_file, OddFile::Pipe}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(c.path.parent_path());
        ASSERT_NO_FATAL_FAILURE(test_support::place_odd_file(c.path, c.kind));
        const ProgramRun run = run_program(home_, variables);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.standard_error.find("'" + c.path.string() + "' is not a regular file"), std::string::npos)
            << run.standard_error;
    }
}

// Another program (of this session or another one on the same home) holds the per-user folder: this one ends at
// once, touching no database.
TEST_F(ProgramTest, a_second_program_on_the_same_user_folder_says_it_is_already_running) {
    const std::filesystem::path folder = home_ / "data" / "zelvora-desktop-free";
    std::filesystem::create_directories(folder);
    auto first = os::InstanceLock::take(folder / "instance.lock");
    ASSERT_TRUE(first.has_value()) << first.error().text();

    const ProgramRun run = run_program(home_, environment(home_ / "data"));
    EXPECT_EQ(run.status, 1);
    const std::string expected = " F zelvora_desktop_free::main::main|>|already running";
    const auto at = run.standard_error.find(expected);
    ASSERT_NE(at, std::string::npos) << run.standard_error;
    EXPECT_EQ(run.standard_error.find('\n', at), run.standard_error.size() - 1) << "one line, and the last";
    EXPECT_FALSE(std::filesystem::exists(folder / "db")) << "no database was opened";
}

}  // namespace
