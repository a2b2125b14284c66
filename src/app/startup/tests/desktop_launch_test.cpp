#include "app/startup/desktop_launch.hpp"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <shell/main_window.hpp>
#include <ui/hooks.hpp>
#include <ui/html.hpp>
#include <ui/js.hpp>
#include <ui/task.hpp>

#include "app/common/shared/close_window.hpp"
#include "app/parts/job_application/contact_page.hpp"
#include "virtual_display.hpp"

namespace app::startup {
namespace {

std::string g_mounted_with;  // the user name the page saw, once it mounted in the web view
std::string g_policy_seen;   // what ran in the web view, as the page's eval reported it

// What the page's script policy let run: the UI's inline script; not an inline event attribute, nor a clicked
// "javascript:" link. The answer comes back through an eval, which the policy must allow too.
constexpr std::string_view kPolicyProbe =
    "document.getElementById('script-link').click();"
    "new Promise((done) => setTimeout(() => done({inline_script: window.inlineScriptRan === true,"
    " inline_handler: window.handlerRan === true, script_link: window.linkRan === true}), 500))";

ui::Task<> report_policy(common::shared::CloseWindow window) {
    const auto seen = co_await ui::eval(std::string(kPolicyProbe));
    g_policy_seen = seen ? seen.value() : "eval failed: " + seen.error().text();
    window.close();
}

// Mounts in the web view, notes the root context it was given and what ran, and closes the window as logout does.
ui::Node probe_page() {
    using namespace ui::html;
    const auto state = ui::consume_context<common::shared::UIState>();
    const auto window = ui::consume_context<common::shared::CloseWindow>();
    return div()(script()("window.inlineScriptRan = true;"),
                 img().attr("src", "data:,").attr("onerror", "window.handlerRan = true;"),
                 a().id("script-link").attr("href", "javascript:window.linkRan = true;")("link"),
                 p().on_mounted([name = state.user_name, window](const ui::Event&) {
                     g_mounted_with = name;
                     ui::spawn(report_policy(window));
                 })("probe"));
}

// Whether the web view lets each address stand in the contact form's e-mail field, once asked.
std::optional<base::Result<std::vector<bool>>> g_email_verdicts;

ui::Task<> judge_emails(common::shared::CloseWindow window) {
    g_email_verdicts = co_await ui::eval_as<std::vector<bool>>(
        "(() => { const input = document.querySelector('#ContactForm input[type=email]');"
        " return ['a@b', 'ann@zeta', 'ann@zeta.io'].map((a) => { input.value = a; return input.checkValidity(); });"
        " })()");
    window.close();
}

// The contact form, and a probe that asks the web view about its e-mail field.
ui::Node contact_form_probe() {
    const auto window = ui::consume_context<common::shared::CloseWindow>();
    return ui::html::div()(
        ui::component(parts::job_application::AddEditContactContent, parts::job_application::AddEditContactProps{}),
        ui::html::p().on_mounted([window](const ui::Event&) { ui::spawn(judge_emails(window)); })("probe"));
}

// What the program heard from the page in the window, and what it listened on meanwhile.
std::vector<std::string> g_heard;
std::string g_listening;

// The sockets this process listens on (TCP or UDP), as `ss` lists them.
std::string listening_sockets() {
    const std::string owner = "pid=" + std::to_string(getpid()) + ",";
    std::string found;
    FILE* ss = popen("ss -H -l -n -p -t -u", "r");
    if (ss == nullptr)
        return "ss did not run";
    char line[1024];
    while (std::fgets(line, sizeof line, ss) != nullptr) {
        if (std::string_view(line).find(owner) != std::string_view::npos)
            found += line;
    }
    pclose(ss);
    return found;
}

// A click and a typed value, raised in the page as the browser raises them for a person; the eval's answer comes
// after the events it raised, in the same order of posts.
ui::Task<> click_and_type(common::shared::CloseWindow window) {
    const auto done = co_await ui::eval(
        "document.getElementById('press').click();"
        "const field = document.getElementById('field');"
        "for (const value of ['I', 'In', 'Initech']) {"
        " field.value = value; field.dispatchEvent(new InputEvent('input', {bubbles: true})); }");
    if (done.is_error())
        g_heard.push_back("eval failed: " + done.error().text());
    g_listening = listening_sockets();
    window.close();
}

ui::Node input_probe() {
    using namespace ui::html;
    const auto window = ui::consume_context<common::shared::CloseWindow>();
    return div()(button().id("press").on_click([](const ui::Event&) { g_heard.push_back("click"); })("Press"),
                 input().id("field").on_input([](const ui::Event& e) { g_heard.push_back("input:" + e.value); }),
                 p().on_mounted([window](const ui::Event&) { ui::spawn(click_and_type(window)); })("probe"));
}

// Closes the window after a while, so a page that never mounts fails the test instead of hanging it.
class CloseGuard {
public:
    CloseGuard()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!done_changed_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; }))
                  shell::close_main_window();
          }) {}
    ~CloseGuard() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

TEST(DesktopLaunch, shows_the_page_in_the_web_view_under_its_script_policy_and_returns_when_the_window_closes) {
    shell::testing::use_virtual_display();
    shell::DesktopConfig config;
    config.window.title = "Launch test";
    common::shared::UIState state;
    state.user_name = "Ann";
    {
        CloseGuard guard;
        ASSERT_TRUE(launch_desktop(probe_page, state, config).has_value());
    }
    EXPECT_EQ(g_mounted_with, "Ann");
    EXPECT_EQ(g_policy_seen, R"({"inline_script":true,"inline_handler":false,"script_link":false})");
}

// WebKit compiles a pattern with the "v" flag too: the contact form's e-mail pattern must compile there, or it checks
// nothing.
TEST(DesktopLaunch, the_web_view_holds_the_contact_forms_email_field_to_its_pattern) {
    shell::testing::use_virtual_display();
    shell::DesktopConfig config;
    config.window.title = "Pattern test";
    {
        CloseGuard guard;
        ASSERT_TRUE(launch_desktop(contact_form_probe, common::shared::UIState{}, config).has_value());
    }
    ASSERT_TRUE(g_email_verdicts.has_value()) << "the page never answered";
    ASSERT_TRUE(g_email_verdicts->has_value()) << g_email_verdicts->error().text();
    EXPECT_EQ(g_email_verdicts->value(), (std::vector<bool>{false, false, true}));
}

// The page reaches the program through the web view's own channels: what a person does arrives, in order, and the
// program listens on no socket for it.
TEST(DesktopLaunch, the_page_reaches_the_program_through_the_web_view_with_no_listening_socket) {
    shell::testing::use_virtual_display();
    shell::DesktopConfig config;
    config.window.title = "Transport test";
    {
        CloseGuard guard;
        ASSERT_TRUE(launch_desktop(input_probe, common::shared::UIState{}, config).has_value());
    }
    EXPECT_EQ(g_heard, (std::vector<std::string>{"click", "input:I", "input:In", "input:Initech"}));
    EXPECT_EQ(g_listening, "");
}

}  // namespace
}  // namespace app::startup
