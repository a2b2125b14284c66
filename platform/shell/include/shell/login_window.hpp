#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <base/result.hpp>

namespace shell {

struct LoginWindowOptions {
    std::string title;
    std::string url;                   // the page the web view opens
    std::uint32_t inner_width = 1024;  // logical pixels
    std::uint32_t inner_height = 768;  // logical pixels
};

enum class LoginWindowEnd : std::uint8_t {
    Woken,         // wake() was called: the sign-in has what it waited for
    ClosedByUser,  // the user closed the window
};

// One login window with an event loop of its own. Made before the page address is known, so that wake() can be
// handed out first; a wake() that comes before show() makes show() return at once.
class LoginWindow {
public:
    virtual ~LoginWindow() = default;

    // Ends show() with Woken. Callable from any thread, any number of times.
    virtual void wake() = 0;

    // Shows the window with the page and runs its event loop until wake() or the user closes it; the window is
    // gone when this returns. Main thread only.
    virtual base::Result<LoginWindowEnd> show(const LoginWindowOptions& options) = 0;
};

// Makes the login window of one sign-in attempt; tests put a scripted browser in the real window's place. An error
// when no window can be made at all (no display, not the main thread).
using LoginWindowFactory = std::function<base::Result<std::unique_ptr<LoginWindow>>()>;

}  // namespace shell
