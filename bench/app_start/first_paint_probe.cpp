// first_paint_probe PROGRAM: starts PROGRAM on the current X display and prints the milliseconds from its start
// until its main window shows a painted page (enough non-white pixels below the menu bar), then ends it.
// Exits 1 when no page is painted within 30 seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kTitle = "Zelvora";
constexpr int kMenuBarHeight = 40;     // skipped: the menu bar is drawn before the page
constexpr long kPaintedPixels = 2000;  // text and page chrome, far more than a cursor or a border

// Reads the window manager's list of top-level windows from the root window. The result is empty
// when the property is absent, so callers simply poll again.
std::vector<Window> client_windows(Display* display) {
    Atom list = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Window> windows;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        // Xlib hands back 32-bit format items as an array of longs, the same width as Window, so
        // the cast also holds where a long has 64 bits.
        auto* ids = reinterpret_cast<Window*>(data);
        windows.assign(ids, ids + count);
    }
    if (data != nullptr)
        XFree(data);
    return windows;
}

std::optional<Window> main_window(Display* display) {
    for (Window window : client_windows(display)) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            const bool match = std::strcmp(name, kTitle) == 0;
            XFree(name);
            if (match)
                return window;
        }
    }
    return std::nullopt;
}

bool page_painted(Display* display, Window window) {
    XWindowAttributes attributes;
    // XGetImage fails on a window that is not viewable, and a height of 40 or less would make the
    // unsigned height below zero or wrapped.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.height <= kMenuBarHeight)
        return false;
    XImage* image = XGetImage(display, window, 0, kMenuBarHeight, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height - kMenuBarHeight), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    long painted = 0;
    for (int y = 0; y < image->height; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            // The mask drops bits above the 24 colour bits, so 0xffffffff and 0x00ffffff both
            // count as white.
            if ((XGetPixel(image, x, y) & 0xffffff) != 0xffffff)
                ++painted;
        }
    }
    XDestroyImage(image);
    // Every second column of every second row is sampled, so a sample stands for four pixels: 500
    // non-white samples reach the threshold of 2000.
    return painted * 4 >= kPaintedPixels;
}

// Xlib's default handler ends the process on a protocol error. With this one the failed call
// returns zero or null, which the polling code takes as not painted yet.
int ignore_x_errors(Display*, XErrorEvent*) {
    return 0;
}  // a window may go away between two calls

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_paint_probe PROGRAM\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "first_paint_probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_x_errors);
    // Taken before the spawn, so the cost of creating the process is part of the figure.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    char* child_argv[] = {argv[1], nullptr};
    if (posix_spawn(&child, argv[1], nullptr, nullptr, child_argv, environ) != 0) {
        std::fprintf(stderr, "first_paint_probe: cannot start %s\n", argv[1]);
        return 2;
    }
    std::optional<double> elapsed_ms;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            // The child has ended and been reaped. Zero makes the cleanup below skip it; kill with
            // pid 0 would signal the probe's own process group.
            child = 0;
            break;
        }
        if (auto window = main_window(display); window && page_painted(display, *window)) {
            // Read after the capture, so the time includes the successful check itself.
            elapsed_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (child != 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    // Empty both after the time-out and when the program ended before painting.
    if (!elapsed_ms)
        return 1;
    std::printf("%.1f\n", *elapsed_ms);
    return 0;
}
