#include <os/child_processes.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <thread>
#include <vector>

namespace {

pid_t start_sleeper() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execlp("sleep", "sleep", "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The web engine starts its helpers from threads of its own: each thread's children count.
TEST(ChildProcesses, ends_those_that_any_thread_started) {
    std::vector<pid_t> started{start_sleeper()};
    std::promise<pid_t> from_thread;
    std::promise<void> killed;
    // The thread lives on meanwhile: the children of one that ended pass to another thread.
    std::thread starter([&] {
        from_thread.set_value(start_sleeper());
        killed.get_future().wait();
    });
    started.push_back(from_thread.get_future().get());
    os::kill_child_processes();
    killed.set_value();
    starter.join();
    for (const pid_t pid : started) {
        SCOPED_TRACE(pid);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
}

}  // namespace
