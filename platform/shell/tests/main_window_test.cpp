#include "shell/main_window.hpp"

#include <gtk/gtk.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "shell/main_loop.hpp"
#include "shell/monitors.hpp"
#include "virtual_display.hpp"

namespace shell {
namespace {

// Runs the main loop until `done` holds or the time passes; generous, since a loaded machine starts WebKit slowly.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds time = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    // The iteration does not block: a condition may be set by another thread, such as a test's
    // HTTP server, which would not wake a sleeping loop.
    while (!done() && std::chrono::steady_clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    // Asked once more, so a condition met just at the deadline still counts. With a condition that
    // is always false, the call simply runs the loop for the given time.
    return done();
}

// The tests lean on these values: the menu test on the order of the items, the about test on the
// name, version and authors, and the click test on the title, by which it finds the window.
DesktopConfig test_config() {
    DesktopConfig config;
    config.window.title = "Window test";
    config.window.inner_width = 640;
    config.window.inner_height = 480;
    std::vector<std::uint8_t> red(16 * 16 * 4, 0);
    // One step a pixel: bytes 0 and 3 of each four, red and alpha, become 255, which makes an
    // opaque red square of 1024 bytes.
    for (std::size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    config.window.icon = WindowIcon::from_rgba(std::move(red), 16, 16).release_value();
    using enum StandardItem;
    auto items = [](std::initializer_list<StandardItem> kinds) {
        std::vector<MenuItem> result;
        for (StandardItem kind : kinds)
            result.push_back(MenuItem::standard(kind));
        return result;
    };
    config.menu_bar.submenus = {
        {"Window", items({ToggleFullScreen, Separator, Maximize, Minimize, CloseWindow, Separator, Quit})},
        {"Edit", items({Undo, Redo, Separator, Cut, Copy, Paste, Separator, SelectAll})},
        {"Help", {MenuItem::about_item({"Window test", "1.2.3", "1.2", {"A. Author", "B. Author"}})}},
    };
    return config;
}

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::use_virtual_display();
        install_default_browser();
    }

    // A default browser of the user's own, as a desktop environment registers one: it writes down each address.
    static void install_default_browser() {
        // The folders come first, since an ofstream creates a file but not its parent directories.
        const std::string home = testing::virtual_display_home();
        std::filesystem::create_directories(home + "/data/applications");
        std::filesystem::create_directories(home + "/config");
        // The script appends its first argument and a line break, so an address opened twice
        // leaves two lines and fails an exact comparison.
        std::ofstream(home + "/browser.sh") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened_file() << "'\n";
        // The entry declares that it handles both web schemes, and %u hands the script one
        // address. The list written next makes it the default for them.
        std::ofstream(home + "/data/applications/qm-test-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=/bin/sh " << home << "/browser.sh %u\n"
            << "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
        std::ofstream(home + "/config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/http=qm-test-browser.desktop\n"
            << "x-scheme-handler/https=qm-test-browser.desktop\n";
    }
    static std::string opened_file() { return testing::virtual_display_home() + "/browser-opened"; }
    // The addresses the default browser was asked to open, one a line.
    static std::string opened() {
        // Before the browser has run there is no file; the read then gives an empty string, which
        // tests take as "nothing opened yet".
        std::ifstream in(opened_file());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Removing a file that is not there is no error, so the first test needs no special case.
    void SetUp() override { std::filesystem::remove(opened_file()); }
};

TEST_F(MainWindowTest, monitors_come_in_physical_pixels) {
    const std::vector<Monitor> monitors = connected_monitors();
    ASSERT_EQ(monitors.size(), 1u);
    // The virtual display is a single screen of this size at the origin; changing its size means
    // changing these numbers too.
    EXPECT_EQ(monitors[0], (Monitor{0, 0, 1280, 1024}));
    EXPECT_EQ(monitors[0].pixel_area(), 1280u * 1024u);
}

TEST_F(MainWindowTest, builds_the_menu_bar_with_mnemonics_and_accelerators) {
    auto window = MainWindow::open(test_config(), "data:text/html,<p>menu</p>").release_value();
    // One line an item: submenu, slash, label, then a tab and the accelerator if it has one. A "-"
    // is a separator, and an underscore stands before the mnemonic letter.
    EXPECT_EQ(window->describe_menu_bar(),
              "Window/Toggle Full Screen\n"
              "Window/-\n"
              "Window/Ma_ximize\n"
              "Window/_Minimize\t<Primary>m\n"
              "Window/Close\t<Alt>F4\n"
              "Window/-\n"
              "Window/_Exit\n"
              "Edit/Undo\t<Primary>z\n"
              "Edit/Redo\t<Primary>y\n"
              "Edit/-\n"
              "Edit/Cu_t\t<Primary>x\n"
              "Edit/_Copy\t<Primary>c\n"
              "Edit/_Paste\t<Primary>v\n"
              "Edit/-\n"
              "Edit/Select _All\t<Primary>a\n"
              "Help/_About\n");
}

TEST_F(MainWindowTest, window_actions_follow_the_window_state) {
    auto window = MainWindow::open(test_config(), "data:text/html,<p>state</p>").release_value();
    // A state change is a request that the window manager carries out later, so each one is waited
    // for before the next is made. The same item enters and leaves full screen.
    window->activate(StandardItem::ToggleFullScreen);
    EXPECT_TRUE(wait_until([&] { return window->is_fullscreen(); }));
    window->activate(StandardItem::ToggleFullScreen);
    EXPECT_TRUE(wait_until([&] { return !window->is_fullscreen(); }));
    window->activate(StandardItem::Maximize);
    EXPECT_TRUE(wait_until([&] { return window->is_maximized(); }));
    window->activate(StandardItem::Minimize);
    EXPECT_TRUE(wait_until([&] { return window->is_minimized(); }));
}

TEST_F(MainWindowTest, about_box_is_not_modal_and_shows_again) {
    auto window = MainWindow::open(test_config(), "data:text/html,<p>about</p>").release_value();
    window->activate(StandardItem::About);
    ASSERT_TRUE(wait_until([&] { return window->about_box_shown(); }));
    // The about box is found among all of GTK's top-level windows. The list is the caller's to
    // free, the windows in it are not.
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next) {
        if (GTK_IS_ABOUT_DIALOG(item->data)) {
            GtkAboutDialog* about = GTK_ABOUT_DIALOG(item->data);
            EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(about)));
            EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Window test");
            EXPECT_STREQ(gtk_about_dialog_get_version(about), "1.2.3");
            const gchar* const* authors = gtk_about_dialog_get_authors(about);
            // Fatal when null, because the next lines index the array. It ends with a null entry,
            // so a null third one means exactly two authors.
            ASSERT_NE(authors, nullptr);
            EXPECT_STREQ(authors[0], "A. Author");
            EXPECT_STREQ(authors[1], "B. Author");
            EXPECT_EQ(authors[2], nullptr);
            // Without a logo of its own it shows the default icon, which the main window set.
            EXPECT_NE(gtk_about_dialog_get_logo(about), nullptr);
            // Hidden rather than destroyed, as when a user dismisses it; the menu item must then
            // bring it up again.
            gtk_widget_hide(GTK_WIDGET(about));
        }
    }
    g_list_free(toplevels);
    EXPECT_FALSE(window->about_box_shown());
    window->activate(StandardItem::About);
    EXPECT_TRUE(wait_until([&] { return window->about_box_shown(); }));
}

TEST_F(MainWindowTest, close_and_exit_end_the_main_loop) {
    for (StandardItem kind : {StandardItem::CloseWindow, StandardItem::Quit}) {
        SCOPED_TRACE(static_cast<int>(kind));
        auto window = MainWindow::open(test_config(), "data:text/html,<p>close</p>").release_value();
        // Posted rather than called, so that it runs inside gtk_main: a quit before the loop
        // starts would have nothing to end, and gtk_main would then wait for ever. The captured
        // window and kind outlive the loop.
        post_to_main_loop([&] { window->activate(kind); });
        gtk_main();  // returns only when the window's destruction quits it
        EXPECT_FALSE(window->is_open());
    }
}

TEST_F(MainWindowTest, close_main_window_closes_the_open_window) {
    auto window = MainWindow::open(test_config(), "data:text/html,<p>logout</p>").release_value();
    // Called before the loop runs, so this test relies on the closing taking effect only once
    // gtk_main is up.
    close_main_window();
    gtk_main();
    EXPECT_FALSE(window->is_open());
}

// What run_script_in_main_window hands back for `body`, once the main loop delivered it.
std::optional<base::Result<std::string>> run_script(std::string_view body) {
    // Still empty if no answer came within the 30 seconds, which callers can tell from an answer
    // that is an error.
    std::optional<base::Result<std::string>> out;
    run_script_in_main_window(body, [&](base::Result<std::string> result) { out = std::move(result); });
    wait_until([&] { return out.has_value(); });
    return out;
}

TEST_F(MainWindowTest, a_script_in_the_page_hands_back_its_awaited_value_or_its_error) {
    auto window = MainWindow::open(test_config(), "data:text/html,<p id='p'>in the page</p>").release_value();
    ASSERT_TRUE(wait_until([] {
        const auto loaded = run_script("return document.getElementById('p')?.textContent ?? ''");
        return loaded && loaded->has_value() && loaded->value() == "in the page";
    }));
    struct Case {
        const char* body;
        std::string value;  // empty: an error holding `error`
        const char* error = "";
    };
    for (const Case& c : {
             // The body may use await and return, as in an async function. The timer settles after
             // 20 ms, so "42" shows that the promise was awaited, and that a number comes back as
             // text.
             Case{"return await new Promise((resolve) => setTimeout(() => resolve(6 * 7), 20))", "42"},
             Case{"return JSON.stringify({rows: [1, 2]})", R"({"rows":[1,2]})"},
             Case{"throw new Error('no such row')", "", "no such row"},
             Case{"await Promise.reject(new Error('rejected late'))", "", "rejected late"},
         }) {
        SCOPED_TRACE(c.body);
        const auto result = run_script(c.body);
        ASSERT_TRUE(result.has_value());
        if (c.value.empty()) {
            ASSERT_TRUE(result->is_error());
            // The message need only occur somewhere in the error's text, which may hold more.
            EXPECT_NE(result->error().text().find(c.error), std::string::npos) << result->error().text();
        } else {
            ASSERT_TRUE(result->has_value()) << result->error().text();
            EXPECT_EQ(result->value(), c.value);
        }
    }
    // With the window gone the callback must still come, with an error, or a caller would wait in
    // vain.
    window.reset();
    const auto closed = run_script("return 1");
    ASSERT_TRUE(closed.has_value());
    EXPECT_TRUE(closed->is_error());
}

// Whether a file under the folder holds the text, as bytes or as UTF-16 (some stores keep URLs so).
bool some_file_holds(const std::filesystem::path& folder, const std::string& text) {
    std::string utf16;
    // Each character is followed by a zero byte, which is little-endian UTF-16 for ASCII text:
    // "t1" becomes 74 00 31 00. Other characters would not be converted correctly.
    for (char c : text)
        utf16 += std::string{c, '\0'};
    std::error_code error;
    // The overloads with an error code do not throw when an entry cannot be read. A folder that
    // cannot be opened gives the end iterator at once, and so the answer false.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        // Read whole, so a match cannot be missed by falling across two blocks.
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.find(text) != std::string::npos || bytes.find(utf16) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(MainWindowTest, web_view_keeps_nothing_on_disk_not_even_its_address) {
    // A cacheable page that stores the secret of its address as a page would; it calls back when done.
    const std::string secret = "a1b279d2a8db94787c9eb276d2e1f6951661e628c6e94f71d0150437d17c619e";
    // Set on the server's thread and read on the main one, hence atomic.
    std::atomic<bool> done = false;
    httplib::Server server;
    server.Get("/", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("Cache-Control", "max-age=3600");
        const std::string token = request.get_param_value("t");
        response.set_content("<script>localStorage.setItem('t', '" + token + "'); indexedDB.open('" + token +
                                 "'); fetch('/done');</script>",
                             "text/html");
    });
    server.Get("/done", [&](const httplib::Request&, httplib::Response&) { done = true; });
    // Bound here and not on the thread, since the window's address needs the port the system
    // picked.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    {
        auto window = MainWindow::open(test_config(), "http://127.0.0.1:" + std::to_string(port) + "/?t=" + secret)
                          .release_value();
        // Not an ASSERT: returning early would destroy a thread that was not joined, which ends
        // the whole program.
        EXPECT_TRUE(wait_until([&] { return done.load(); }));
    }
    // The web processes had their time to write, and the window is gone.
    wait_until([] { return false; }, std::chrono::seconds(5));
    // Makes the listening call return; without it the join would never finish.
    server.stop();
    serving.join();
    EXPECT_FALSE(some_file_holds(testing::virtual_display_home(), secret));
    // Searched for apart from the secret, because a store may keep a page's host and port without
    // its query.
    EXPECT_FALSE(some_file_holds(testing::virtual_display_home(), "127.0.0.1:" + std::to_string(port)));
}

TEST_F(MainWindowTest, the_view_stays_on_its_page_and_web_links_open_in_the_default_browser) {
    // The page tries to leave: for another scheme first (ignored), then for a web address (the browser's; nothing
    // here fetches it).
    const std::string file = testing::virtual_display_home() + "/leaving.html";
    std::ofstream(file) << "<p>stay</p><script>location.href = 'ftp://elsewhere.test/file';"
                           "setTimeout(() => { location.href = 'http://elsewhere.test/away' }, 300);</script>";
    auto window = MainWindow::open(test_config(), "file://" + file).release_value();
    EXPECT_TRUE(wait_until([&] { return opened() == "http://elsewhere.test/away\n"; })) << opened();
    // Keeps the loop running a little longer, so that a late navigation or a second opening would
    // show in the checks below.
    wait_until([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(window->page_uri(), "file://" + file);
    // The exact text also proves that the ftp address was not handed to the browser.
    EXPECT_EQ(opened(), "http://elsewhere.test/away\n");
}

TEST_F(MainWindowTest, a_clicked_link_to_a_new_window_opens_in_the_default_browser) {
    // The link fills the whole view, so a click at 200, 200 hits it whatever the fonts or the menu
    // bar's height.
    const std::string page =
        "data:text/html,<a href='https://tile.example/' target='_blank' "
        "style='position:fixed;left:0;top:0;width:100%;height:100%'>tile</a>";
    auto window = MainWindow::open(test_config(), page).release_value();
    // A person's click; the page may still be loading at the first one. A loaded machine may take seconds to act on
    // a click, and a second click sent meanwhile would open the link twice: each click gets 5 s.
    bool opened_once = false;
    for (int attempt = 0; attempt < 6 && !opened_once; ++attempt) {
        // xdotool finds the window by its exact title, waits until it is active, moves to a point
        // relative to it (%1 is the first match) and presses the left button.
        gchar* argv[] = {const_cast<gchar*>("xdotool"),
                         const_cast<gchar*>("search"),
                         const_cast<gchar*>("--name"),
                         const_cast<gchar*>("^Window test$"),
                         const_cast<gchar*>("windowactivate"),
                         const_cast<gchar*>("--sync"),
                         const_cast<gchar*>("mousemove"),
                         const_cast<gchar*>("--window"),
                         const_cast<gchar*>("%1"),
                         const_cast<gchar*>("200"),
                         const_cast<gchar*>("200"),
                         const_cast<gchar*>("click"),
                         const_cast<gchar*>("1"),
                         nullptr};
        // Started without waiting for it to end, as this thread must go on running the loop for
        // the window to react to the click.
        ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr));
        // Six attempts of 5 seconds allow the page 30 seconds in all.
        opened_once = wait_until([] { return !opened().empty(); }, std::chrono::seconds(5));
    }
    EXPECT_EQ(opened(), "https://tile.example/\n");
    // rfind from position 0 can match only at the start, so this asks whether the address still
    // begins with "data:".
    EXPECT_EQ(window->page_uri().rfind("data:", 0), 0U) << window->page_uri();
}

}  // namespace
}  // namespace shell
