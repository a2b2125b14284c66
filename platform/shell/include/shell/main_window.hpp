#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <base/result.hpp>

#include "shell/menu.hpp"
#include "shell/web_view_transport.hpp"
#include "shell/window_icon.hpp"

namespace shell {

struct WindowSettings {
    std::string title;
    std::uint32_t inner_width = 800;   // physical pixels of the client area
    std::uint32_t inner_height = 600;  // physical pixels of the client area
    std::optional<WindowIcon> icon;
};

// What the desktop launch needs to put a page on screen.
struct DesktopConfig {
    WindowSettings window;
    MenuBar menu_bar;
};

// The program's one main window: a GTK window with the menu bar above a WebKitGTK web view that keeps nothing on
// disk (no cache, no storage). Lives on the main thread only; closing it (window manager, Close, Exit) quits
// GTK's main loop.
class MainWindow {
public:
    // Opens and shows the window with the page at `url`. An error when no display can be opened.
    static base::Result<std::unique_ptr<MainWindow>> open(const DesktopConfig& config, std::string_view url);
    // Opens it with the page of `page`, which talks to the program through the view's own channels.
    static base::Result<std::unique_ptr<MainWindow>> open(const DesktopConfig& config, WebViewTransport& page);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs the standard item's action, as its menu entry does.
    void activate(StandardItem kind);

    // The window state as the window manager last reported it.
    [[nodiscard]] bool is_fullscreen() const;
    [[nodiscard]] bool is_maximized() const;
    [[nodiscard]] bool is_minimized() const;
    [[nodiscard]] bool is_open() const;
    [[nodiscard]] bool about_box_shown() const;
    // The address the web view shows: always the page it was opened with.
    [[nodiscard]] std::string page_uri() const;

    // The mnemonic labels of the menu bar as built, one line per item ("Window/_Minimize\t<Control>m"), so the
    // real widgets can be checked.
    [[nodiscard]] std::string describe_menu_bar() const;

    struct State;

private:
    explicit MainWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Opens the main window (with the page at `url`, or the page of `page`) and runs GTK's main loop on the calling
// (main) thread until the window closes.
base::Result<void> run_main_window(const DesktopConfig& config, std::string_view url);
base::Result<void> run_main_window(const DesktopConfig& config, WebViewTransport& page);

// Asks the main window to close, which ends the main loop; callable from any thread, nothing without a window.
void close_main_window();

// Brings the main window to the front; main thread only, nothing without a window.
void present_main_window();

// Runs `body` in the main window's page as the body of an async JavaScript function, and hands `done` what it
// returns, once awaited, as text; or an error when it throws, the page goes away or there is no window. Main thread
// only. The benchmarks drive the page of the program's own web view with it.
void run_script_in_main_window(std::string_view body, std::function<void(base::Result<std::string>)> done);

}  // namespace shell
