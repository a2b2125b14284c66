#pragma once

// The job pages under a router, as a test drives them: the form's controls by label, its buttons and its toast,
// and the job-search database they write.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/shared/route.hpp"
#include "app_databases.hpp"
#include "routed_page.hpp"
#include "seed_sql.hpp"
#include "shown_toast.hpp"
#include "ui/html.hpp"
#include "ui/router.hpp"

namespace app::parts::job_application::testing {

using app::common::shared::Route;
using ui::testing::PageHarness;
namespace route = app::common::shared::route;

// The job pages under a layout with links to two edit routes; the interviews route shows which job it opened.
// Each test has a user and jobs of its own, so the tests also pass in one process.
inline ui::Node render(const Route& at, int depth) {
    using namespace ui::html;
    if (depth == 0)
        return div()(ui::link(Route{route::JobAppsEditHomeContainer{"sw-j1"}}).id("to-j1")("j1"),
                     ui::link(Route{route::JobAppsEditHomeContainer{"sw-j2"}}).id("to-j2")("j2"), ui::outlet());
    if (depth > 1)
        return {};
    if (const auto* interviews = std::get_if<route::JobInterviewsHomeContainer>(&at))
        return p().id("interviews")(interviews->job_id);
    return page_at(at);
}

inline const qm_dbutils::SQLiteAdapter& db() {
    return test_support::job_search_database();
}

inline std::size_t stored(const std::string& sql) {
    return db().fetch_all(sql).value().size();
}

// The id of the one job `user` has stored.
inline std::string job_of(const std::string& user) {
    return db()
        .fetch_optional("SELECT job_id FROM job_application WHERE user_id = ?;", {user})
        .value()
        ->get<std::string>("job_id")
        .value();
}

// A page of the router above, opened at `path` by a signed-in user, its first loads done.
inline constexpr auto open = open_routed<render>;
// The same, its first loads still on their way.
inline constexpr auto start = start_routed<render>;

// The form: its controls by label, its buttons and its toast.
struct FormPage {
    PageHarness& page;

    std::string value(std::string_view caption) const {
        return ui::testing::property_of(page.control(caption), "value");
    }
    // The value of the option a select shows as chosen; "" when none is.
    std::string chosen(std::string_view caption) const { return ui::testing::chosen_value(page.control(caption)); }
    void change(std::string_view caption, std::string value) const {
        page.change(page.control(caption), std::move(value));
    }
    // The company and the title, which a save of a new job needs.
    void type_job(std::string company, std::string title) const {
        change("Company", std::move(company));
        change("Title", std::move(title));
    }
    // What the browser does for a submit button: its click, then the form's submit. The save it starts is done.
    void press(std::string_view text) const {
        start(text);
        page.settle();
    }
    // The same, the save left waiting on the database.
    void start(std::string_view text) const { page.press(page.button(text)); }
    std::string toast() const { return test_support::shown_toast(page).message; }
    bool on_interviews_of(const std::string& job_id) const {
        return page.has("interviews") && page.text("interviews") == job_id;
    }
};

// The pages open the process's job-search database: it must be the temporary one before any page renders.
class JobForm : public ::testing::Test {
protected:
    void SetUp() override { db(); }
};
using JobList = JobForm;

inline void store_job(const std::string& user, const std::string& id, const std::string& company,
                      const std::string& raw_job) {
    test_support::run_sql("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('" + id +
                          "', '" + user + "', '" + company + "', 'Engineer', 'https://jobs.example/" + id + "');");
    test_support::run_sql("INSERT INTO job_status (job_id, status, status_timestamp) VALUES ('" + id +
                          "', 'applied', '2025-01-01T00:00:00+00:00');");
    test_support::run_sql("INSERT INTO raw_job_application (job_id, user_id, raw_job) VALUES ('" + id + "', '" + user +
                          "', '" + raw_job + "');");
}

// A job of Acme with no status row and no posting row.
inline void store_bare_job(const std::string& user, const std::string& id) {
    test_support::run_sql("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('" + id +
                          "', '" + user + "', 'Acme', 'Engineer', '');");
}

}  // namespace app::parts::job_application::testing
