#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/common/left_page_failures.hpp"
#include "app/common/shared/ui_state.hpp"
#include "app_databases.hpp"
#include "shown_toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/testing/page_harness.hpp"

// A page the user can leave for another and come back to, under a root that stays (as the app's layout does) and
// shows the failures of writes whose page was left. The buttons "leave-page" and "return-to-page" move.
template <ui::Node (*Page)()>
ui::Node leavable() {
    using namespace ui::html;
    const auto on_page = ui::use_signal(true);
    return div()(button().id("leave-page").on_click([on_page](const ui::Event&) { on_page.set(false); })("Leave"),
                 button().id("return-to-page").on_click([on_page](const ui::Event&) { on_page.set(true); })("Return"),
                 on_page.get() ? ui::component(Page) : p().id("elsewhere")("Another page"),
                 ui::component(app::common::LeftPageFailures));
}

// Whether the page's first load has ended when the test takes over.
enum class FirstLoad : std::uint8_t { Ended, Running };

// One profile page in the test kit, signed in as the given user, over the process's profile database.
class ProfilePage {
public:
    // `hold`: the page's batches held for quick work, as the desktop page's are.
    ProfilePage(ui::Node (*root)(), std::string user_id, FirstLoad load = FirstLoad::Ended,
                std::chrono::milliseconds hold = {})
        : user(std::move(user_id)), page(root, {.hold_batches_for_work = hold}) {
        page.runtime().provide_root_context(
            app::common::shared::UIState{"zelvora-desktop-free", "0.1.0", user, "", "", ""});
        page.connect();
        if (load == FirstLoad::Ended)
            page.settle();
    }

    // The n-th element named `name`.
    const ui::testing::DomNode& named(const std::string& name, std::size_t index = 0) const {
        return *page.all(ui::testing::by_attribute("name", name)).at(index);
    }
    // The value of each element named `name`, in page order.
    std::vector<std::string> values(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto* element : page.all(ui::testing::by_attribute("name", name)))
            out.push_back(ui::testing::property_of(*element, "value"));
        return out;
    }
    // A committed value, as the browser reports it when the user leaves the field or picks an option.
    void change(const std::string& name, std::size_t index, std::string value) {
        page.change(named(name, index), std::move(value));
    }
    // A button of the form pressed, the browser's checks passed.
    void press(const std::string& name) { page.press(named(name)); }
    test_support::ShownToast toast() const { return test_support::shown_toast(page); }
    // Another page, and back to this one (opened anew: it loads again). Only under `leavable`.
    void leave() { page.click("leave-page"); }
    void come_back() { page.click("return-to-page"); }
    // Every toast shown closed: the page's, and that of a write whose page was left.
    void dismiss_toasts() {
        for (int shown = 0; shown < 2 && page.all(ui::testing::by_class("btn-close")).size() > 0; ++shown)
            page.click(*page.all(ui::testing::by_class("btn-close")).front());
    }
    // A trigger that refuses the user's rows of `table` whose `column` reads "refused...", as a full disk would.
    void refuse_marked(const std::string& table, const std::string& column) const {
        for (const char* what : {"INSERT", "UPDATE"})
            EXPECT_TRUE(db().execute("CREATE TRIGGER refuse_" + std::string(what) + "_" + table + "_" +
                                     std::to_string(std::hash<std::string>{}(user)) + " BEFORE " + what + " ON " +
                                     table + " WHEN NEW.user_id = '" + user + "' AND NEW." + column +
                                     " LIKE '%refused%' BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                            .has_value());
    }

    // The profile database the pages write.
    static const qm_dbutils::SQLiteAdapter& db() { return test_support::profile_database(); }

    std::string user;
    ui::testing::PageHarness page;
};
