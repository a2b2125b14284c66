/*
 * Tests the start-up values built on first use, partly in this process with two threads racing for
 * the first read, and partly through a copied probe program. The probe gives each test a fresh
 * process with its own program folder and per-user base, which matters because a value is built
 * once per process and one case ends the process. run_probe_in hands back the output, error text
 * and exit status to check.
 */
#include "settings/ini_config.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <span>
#include <string>
#include <thread>

#include <sys/wait.h>

#include "temporary_folder.hpp"

namespace settings {
namespace {

std::atomic<int> builds{0};

std::string slow_build() {
    ++builds;
    // The pause keeps the first build running while the second reader arrives, so a missing lock
    // would probably show as two builds.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return "built";
}

// Runs `read` on two threads released at the same moment; returns what each saw.
template <typename Read>
std::pair<const std::string*, const std::string*> read_twice_at_once(Read read) {
    std::latch start(2);
    const std::string* first = nullptr;
    const std::string* second = nullptr;
    std::thread a([&] {
        start.arrive_and_wait();
        // Addresses are kept, not texts, so that the tests can check that both threads got the
        // same object.
        first = &read();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        second = &read();
    });
    // The joins make the plain pointers, each written by one thread, readable here without a data
    // race.
    a.join();
    b.join();
    return {first, second};
}

TEST(IniConfig, two_first_readers_share_one_build) {
    const utils::Lazy<std::string> value{&slow_build};
    const auto [first, second] = read_twice_at_once([&]() -> const std::string& { return value.get(); });
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(*first, "built");
}

TEST(IniConfig, app_name_is_the_program_folder_name) {
    const auto [first, second] = read_twice_at_once([]() -> const std::string& { return APP_NAME.get(); });
    EXPECT_EQ(first, second);
    // On Linux this link leads to the running program, which gives the expected name independently
    // of APP_NAME.
    EXPECT_EQ(*first, std::filesystem::read_symlink("/proc/self/exe").parent_path().filename().string());
}

struct ProbeRun {
    std::string output;
    std::string errors;
    // Stays -1 for a run that did not exit normally, such as one ended by a signal.
    int status = -1;
};

// Runs a copy of the probe placed in `folder`, with `app_data` as the per-user base.
ProbeRun run_probe_in(const std::filesystem::path& folder, const std::filesystem::path& app_data) {
    const auto program = folder / "probe";
    const auto errors = folder / "stderr.txt";
    std::filesystem::create_directories(folder);
    // Throws if the target exists, so each call needs a folder without an earlier probe.
    std::filesystem::copy_file(INI_CONFIG_PROBE, program);
    // The pipe of popen carries standard output only, so standard error goes to a file. The quotes
    // allow spaces in the paths, but not a single quote.
    const std::string command =
        "LOCALAPPDATA='" + app_data.string() + "' '" + program.string() + "' 2>'" + errors.string() + "'";
    ProbeRun run;
    FILE* output = ::popen(command.c_str(), "r");
    char buffer[256];
    while (const auto read = std::fread(buffer, 1, sizeof buffer, output))
        run.output.append(buffer, read);
    const int status = ::pclose(output);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream error_file(errors);
    run.errors.assign(std::istreambuf_iterator<char>(error_file), std::istreambuf_iterator<char>());
    return run;
}

TEST(IniConfig, a_program_in_a_folder_named_tools_gets_the_per_user_folder_tools) {
    const test_support::TemporaryFolder temporary;
    const auto run = run_probe_in(temporary.path() / "tools", temporary.path() / "data");
    EXPECT_EQ(run.status, 0) << run.errors;
    // The secure store's service name does not follow the folder.
    EXPECT_EQ(run.output,
              "tools\n" + (temporary.path() / "data" / "tools" / "cache").string() + "\nzelvora-desktop-free\n");
    // Nothing here made the data folder beforehand, so this shows that opening the cache creates
    // the whole path.
    EXPECT_TRUE(std::filesystem::is_directory(temporary.path() / "data" / "tools" / "cache"));
}

TEST(IniConfig, partial_downloads_left_by_an_earlier_run_go_when_the_cache_opens) {
    const test_support::TemporaryFolder temporary;
    const auto cache = temporary.path() / "data" / "tools" / "cache";
    std::filesystem::create_directories(cache);
    const std::string digest(86, 'A');
    // Both names are a dot, 86 characters, a dot and six more; the second has 5 + 81 = 86 in the
    // middle. The look-alikes below break one part each: a suffix of five, a dash for the second
    // dot, or a short middle.
    const std::string leftovers[] = {"." + digest + ".a1B2c3", ".Zx_-9" + std::string(81, 'q') + ".XYZ123"};
    // Cache files, and whatever else only looks alike, stay.
    const std::string kept[] = {digest, "." + digest + ".a1B2c", "." + digest + "-a1B2c3", ".notes.a1B2c3"};
    for (const auto& names : {std::span<const std::string>(leftovers), std::span<const std::string>(kept)})
        for (const std::string& name : names)
            std::ofstream(cache / name) << "part of a body";

    const auto run = run_probe_in(temporary.path() / "tools", temporary.path() / "data");
    // Stops here on a failed run, since the files to be kept would also be there if the probe had
    // done nothing.
    ASSERT_EQ(run.status, 0) << run.errors;
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(cache / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(cache / name)) << name;
}

TEST(IniConfig, a_file_cache_that_cannot_be_made_ends_the_program_with_the_fatal_line_last) {
    const test_support::TemporaryFolder temporary;
    // A regular file as the base makes creating folders below it fail, even for a user whom
    // permission bits would not stop.
    const auto blocker = temporary.path() / "not_a_folder";
    std::ofstream(blocker) << "a file where the per-user folders should go";

    const auto run = run_probe_in(temporary.path() / "tools", blocker);
    EXPECT_NE(run.status, 0);
    // The name is printed before the cache is opened. It arrives although _Exit flushes no
    // streams, because the probe ends the line with std::endl.
    EXPECT_EQ(run.output, "tools\n");
    // The queued warning first, then the fatal line as the very last output.
    const std::string started = " W ini_config_probe::main|>|started\n";
    const std::string fatal = " F zelvora_desktop_free::ini_config::FILE_CACHE|>|Cannot open file cache.\n";
    ASSERT_TRUE(run.errors.ends_with(fatal)) << run.errors;
    // The search starts at the first character of `fatal`, so it skips the final break and finds
    // the one before the fatal line. With no earlier line, npos + 1 gives 0, the start of the
    // text.
    const auto fatal_line = run.errors.rfind('\n', run.errors.size() - fatal.size()) + 1;
    EXPECT_TRUE(run.errors.substr(fatal_line).starts_with("QUILLMORE zelvora-desktop-free ")) << run.errors;
    EXPECT_TRUE(run.errors.substr(0, fatal_line).ends_with(started)) << run.errors;
}

}  // namespace
}  // namespace settings
