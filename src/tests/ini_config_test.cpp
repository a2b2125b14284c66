/*
 * Tests that a lazy value is built once when two threads read it first, and that the application
 * name follows the folder of the running program. The threaded tests share read_twice_at_once().
 * The last test needs a program in another folder, so it copies the probe there and runs it as a
 * process of its own.
 */
#include "ini_config.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>

#include "temporary_folder.hpp"

namespace ini_config {
namespace {

// Atomic because two builds could run at once if the laziness failed.
std::atomic<int> builds{0};

std::string slow_build() {
    ++builds;
    // Keeps the first build running long enough for the other reader to arrive during it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return "built";
}

// Runs `read` on two threads released at the same moment; returns what each saw.
template <typename Read>
std::pair<const std::string*, const std::string*> read_twice_at_once(Read read) {
    // Each thread counts down and waits, so neither reads before both have started.
    std::latch start(2);
    const std::string* first = nullptr;
    const std::string* second = nullptr;
    std::thread a([&] {
        start.arrive_and_wait();
        // Keeps the address, so `read` must return a reference that outlives the call; equal
        // addresses then prove one shared object.
        first = &read();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        second = &read();
    });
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
    EXPECT_EQ(*first, std::filesystem::read_symlink("/proc/self/exe").parent_path().filename().string());
}

// Runs the probe from inside the folder and returns what it printed.
std::string run_probe_in(const std::filesystem::path& folder, const std::filesystem::path& app_data) {
    const auto program = folder / "probe";
    std::filesystem::create_directories(folder);
    // A copy, since /proc/self/exe would resolve a symlink to the probe's original folder.
    std::filesystem::copy_file(INI_CONFIG_PROBE, program);
    const std::string command = "LOCALAPPDATA='" + app_data.string() + "' '" + program.string() + "'";
    FILE* output = ::popen(command.c_str(), "r");
    std::string text;
    char buffer[256];
    while (const auto read = std::fread(buffer, 1, sizeof buffer, output))
        text.append(buffer, read);
    // pclose waits for the probe to end; 0 means it exited normally with status 0.
    EXPECT_EQ(::pclose(output), 0);
    return text;
}

TEST(IniConfig, a_program_in_a_folder_named_tools_gets_the_per_user_folder_tools) {
    const test_support::TemporaryFolder temporary;
    // The secure store's service name does not follow the folder.
    EXPECT_EQ(run_probe_in(temporary.path() / "tools", temporary.path() / "data"), "tools\nzelvora-desktop-free\n");
}

}  // namespace
}  // namespace ini_config
