/*
 * Checks that os::InstanceLock gives a lock file to one holder at a time, and that the lock ends
 * with its holder while the file stays. The holders are objects in this process and, for the
 * killed case, a forked child that reports over a pipe.
 */
#include <os/instance_lock.hpp>

#include <gtest/gtest.h>
#include <test_support/temporary_folder.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(InstanceLock, a_second_taker_is_refused_until_the_first_lets_go) {
    const test_support::TemporaryFolder temp;
    const fs::path path = temp.path() / "instance.lock";
    {
        auto first = os::InstanceLock::take(path);
        ASSERT_TRUE(first.has_value()) << first.error().text();
        // A lock owned by the process, such as a classic fcntl record lock, would be granted again
        // here. The refusal has to hold between two takers in one process too.
        auto second = os::InstanceLock::take(path);
        ASSERT_TRUE(second.is_error());
        EXPECT_EQ(second.error().code(), EWOULDBLOCK);
        EXPECT_NE(second.error().text().find(path.string()), std::string::npos) << second.error().text();
    }
    EXPECT_TRUE(os::InstanceLock::take(path).has_value());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A program that was killed leaves its lock file behind, never its lock.
TEST(InstanceLock, a_killed_holder_leaves_no_lock) {
    const test_support::TemporaryFolder temp;
    const fs::path path = temp.path() / "instance.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = os::InstanceLock::take(path);
        const char byte = held.has_value() ? 'y' : 'n';
        (void)::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // The read blocks until the child has tried the lock, so the attempt below cannot come first.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_TRUE(os::InstanceLock::take(path).is_error());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, so the kernel has to drop the lock as the child ends; waitpid
    // makes sure the child is gone first.
    EXPECT_TRUE(os::InstanceLock::take(path).has_value());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLock, a_link_at_the_path_is_not_followed) {
    const test_support::TemporaryFolder temp;
    // The target does not exist, so an open with O_CREAT that followed the link would create it.
    fs::create_symlink(temp.path() / "elsewhere", temp.path() / "instance.lock");
    EXPECT_TRUE(os::InstanceLock::take(temp.path() / "instance.lock").is_error());
    EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
}

}  // namespace
