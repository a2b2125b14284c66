/*
 * Gives the tests an X display of their own by preparing a temporary folder and the environment,
 * then starting Xvfb and a window manager. The order matters, because a child inherits the
 * environment as it is when spawned: the window manager needs the DISPLAY that start_xvfb returns.
 * One shared Session holds the folder and both process ids for the exit handler to clean up.
 */
#include "virtual_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace shell::testing {
namespace {

struct Session {
    std::string home;
    pid_t xvfb = 0;
    pid_t window_manager = 0;
};

// Must first be called before stop_session is registered with atexit: exit work runs in reverse
// order, so the handler then still finds the object alive.
Session& session() {
    static Session instance;
    return instance;
}

pid_t spawn(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions = nullptr) {
    // The pointers lead into the strings of `arguments`, which is taken by value and so stays
    // alive and writable until the spawn returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    return pid;
}

// Xvfb picks a free display number itself and writes it to the given descriptor once it accepts clients.
std::string start_xvfb(Session& s) {
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    s.xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child now holds the only write end. Were this copy left open, the read below would never
    // see end of file if Xvfb died early, and would hang.
    close(fds[1]);
    std::string number;
    char c = 0;
    // "99" and a newline give ":99"; end of file before any digit leaves the number empty, which
    // counts as a failed start.
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        throw std::runtime_error("Xvfb did not start");
    return ":" + number;
}

// Window managers following the EWMH convention set this property on the root window. An absent
// property, or one of another type, leaves the count at 0 and gives false.
bool window_manager_running(Display* display) {
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

// Opens the display named by DISPLAY, so that must be set first. Only a failure to open it throws;
// reaching the deadline just ends the wait.
void wait_for_window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        throw std::runtime_error("cannot open the virtual display");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window_manager_running(display) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(display);
}

void stop(pid_t pid) {
    // 0 means never started, and kill with 0 or a negative number would signal whole process
    // groups.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

void stop_session() {
    Session& s = session();
    // The window manager is a client of Xvfb, so it goes first. The folder goes last, once both
    // have been waited for, and the error code keeps remove_all from throwing inside an exit
    // handler.
    stop(s.window_manager);
    stop(s.xvfb);
    std::error_code ignored;
    std::filesystem::remove_all(s.home, ignored);
}

}  // namespace

void use_virtual_display() {
    static bool started = false;
    if (started)
        return;
    started = true;
    Session& s = session();
    std::string folder = (std::filesystem::temp_directory_path() / "qm-display-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `folder` holds the real name afterwards.
    if (mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("mkdtemp");
    s.home = folder;
    for (const char* sub : {"cache", "data", "config", "runtime"})
        std::filesystem::create_directories(folder + "/" + sub);
    // The XDG rules want the runtime folder open to its owner alone.
    std::filesystem::permissions(folder + "/runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder + "/runtime").c_str(), 1);
    setenv("LOCALAPPDATA", (folder + "/data").c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("GDK_BACKEND", "x11", 1);
    // Registered before anything is spawned, so a process started before a later step throws is
    // still stopped at exit.
    std::atexit(stop_session);

    setenv("DISPLAY", start_xvfb(s).c_str(), 1);
    s.window_manager = spawn({"openbox", "--sm-disable"});
    wait_for_window_manager();
}

const std::string& virtual_display_home() {
    return session().home;
}

}  // namespace shell::testing

// GTK, fontconfig, WebKit and libdbus keep process-lifetime allocations that the leak checker would report at exit.
// GIO's launch of the default browser leaves a formatted text behind per launch; glib has no frame pointers, so the
// checker sees only the C library's formatter above it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this by name; each line hides leaks whose stack has a function, source
    // file or module matching the pattern.
    return "leak:libfontconfig\nleak:libjavascriptcoregtk\nleak:libwebkit2gtk\nleak:libgtk-3\nleak:libgdk-3\n"
           "leak:libglib-2.0\nleak:libgobject-2.0\nleak:libpango\nleak:libcairo\nleak:libX11\nleak:libEGL\n"
           "leak:libGLX\nleak:libgio-2.0\nleak:libdbus-1\nleak:__vasprintf_internal\n";
}
