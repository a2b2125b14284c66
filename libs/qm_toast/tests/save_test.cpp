// A page's save, driven by the page test kit against a real SQLite file: the working toast, then the outcome.

#include "qm_toast/save.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "qm_dbutils/sqlite_adapter.hpp"
#include "qm_toast/toast.hpp"
#include "test_support/temporary_folder.hpp"
#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;

namespace {

struct Company {
    std::string name;
    bool operator==(const Company&) const = default;
};

// The work handed to save_with_toast. When the insert fails, TRY returns the database's error
// early, and its text ends up behind "Error saving: " in the toast.
base::Result<void> insert_company(const qm_dbutils::SQLiteAdapter& db, Company company) {
    TRY(db.execute("INSERT INTO company (name) VALUES (?)", {company.name}));
    return {};
}

// Global because the page function takes no arguments. The test must fill it before the first
// click, as `save` dereferences it unchecked.
std::optional<qm_dbutils::SQLiteAdapter> database;

// The arguments are taken by value, so the task keeps its own copy of the company while it waits.
// The result is dropped because the toast already tells the outcome.
ui::Task<> save(Company company, ui::Signal<qm_toast::ToastState> toast) {
    (void)co_await qm_toast::save_with_toast(toast, "Company saved", "Error saving: ", insert_company, *database,
                                             company);
}

ui::Node company_page() {
    auto form = ui::use_form(Company{});
    auto toast = ui::use_signal(qm_toast::ToastState{});
    // The click handler reads the form with peek when it runs, so each click saves the name typed
    // by then.
    return div()(
        ui::text_input(form, &Company::name).id("name"),
        button().id("save").on_click([form, toast](const ui::Event&) { ui::spawn(save(form.peek(), toast)); })("Save"),
        ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

TEST(SaveWithToast, shows_working_then_the_outcome_of_the_work_on_a_real_database) {
    test_support::TemporaryFolder folder;
    // The UNIQUE column is what makes the second save fail.
    const std::vector<qm_dbutils::DbScriptEntry> scripts{
        {"companies", [] { return std::vector<std::string>{"CREATE TABLE company (name TEXT UNIQUE NOT NULL);"}; }}};
    auto opened = qm_dbutils::SQLiteAdapter::open("companies", folder.path().string(), scripts);
    ASSERT_TRUE(opened) << opened.error().text();
    database = opened.release_value();

    ui::testing::PageHarness page(company_page);
    page.connect();
    struct Case {
        const char* name;
        const char* toast;
    };
    // The order matters: the first save stores the name, the second repeats it and breaks the
    // constraint.
    for (const Case& c :
         {Case{"Initech", "Company saved"}, Case{"Initech", "Error saving: UNIQUE constraint failed: company.name"}}) {
        SCOPED_TRACE(c.toast);
        page.input("name", c.name);
        page.click("save");
        // Looked for before settle, while the outcome has not yet replaced the wait text.
        EXPECT_NE(page.body_html().find("Please wait while your request is processed..."), std::string::npos);
        page.settle();
        EXPECT_NE(page.body_html().find(c.toast), std::string::npos) << page.body_html();
    }
    auto rows = database->fetch_all("SELECT name FROM company");
    ASSERT_TRUE(rows);
    // One row shows that the failed save stored nothing.
    EXPECT_EQ(rows->size(), 1U);
    // Releases the adapter before `folder` goes out of scope.
    database.reset();
}

}  // namespace
