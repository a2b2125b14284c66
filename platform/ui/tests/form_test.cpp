/*
 * Checks that form inputs and the record behind them stay in step in both directions. One page
 * binds each kind of input to a field of a record and is edited through the harness; the other
 * takes its record from a resource that loads on a worker. Both rely on the harness to run the
 * queued UI jobs before the page is read.
 */
#include "ui/form.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "ui/testing/page_harness.hpp"

using namespace ui::html;

namespace {

struct JobApp {
    std::string company;
    std::optional<double> salary;
    int openings = 1;
    std::string applied_on;
    std::string status = "Applied";
    bool remote = false;
    // Lets the test compare a whole record at once, so a binder that wrote to the wrong field
    // would show up too.
    bool operator==(const JobApp&) const = default;
};

// Each render stores its form here, so the test can read and reset the form from outside the
// component.
std::optional<ui::Form<JobApp>> shown_form;

ui::Node job_form() {
    auto form = ui::use_form(JobApp{"Initech", 1.5, 2, "2024-05-01", "Applied", true});
    shown_form = form;
    return div()(ui::text_input(form, &JobApp::company).id("company"),
                 ui::number_input(form, &JobApp::salary).id("salary"),
                 ui::number_input(form, &JobApp::openings).id("openings"),
                 ui::date_input(form, &JobApp::applied_on).id("applied"),
                 ui::select_input(form, &JobApp::status, {{"Applied", "Applied"}, {"Offer", "An offer"}}).id("status"),
                 ui::checkbox(form, &JobApp::remote).id("remote"));
}

TEST(Form, binders_show_their_field_and_write_it_back) {
    ui::testing::PageHarness page(job_form);
    page.connect();
    EXPECT_EQ(page.body_html(),
              "<div><input id=\"company\" prop:value=\"Initech\"></input>"
              "<input type=\"number\" id=\"salary\" prop:value=\"1.5\"></input>"
              "<input type=\"number\" id=\"openings\" prop:value=\"2\"></input>"
              "<input type=\"date\" id=\"applied\" prop:value=\"2024-05-01\"></input>"
              "<select id=\"status\"><option value=\"Applied\" prop:selected=\"true\">Applied</option>"
              "<option value=\"Offer\" prop:selected=\"false\">An offer</option></select>"
              "<input type=\"checkbox\" id=\"remote\" prop:checked=\"true\"></input></div>");

    page.input("company", "Globex");
    page.input("salary", "2.50");  // shown as typed while it means the value
    EXPECT_EQ(page.property("salary", "value"), "2.50");
    // An emptied number box stores 0 in a plain int yet goes on showing nothing. The optional
    // salary, emptied further down, becomes nullopt instead.
    page.input("openings", "");
    page.change("applied", "");
    page.change("status", "Offer");
    page.check("remote", false);
    EXPECT_EQ(shown_form->peek(), (JobApp{"Globex", 2.5, 0, "", "Offer", false}));
    EXPECT_EQ(page.property("openings", "value"), "");
    EXPECT_EQ(page.property("remote", "checked"), "false");

    page.input("salary", "");
    EXPECT_EQ(shown_form->peek().salary, std::nullopt);
    shown_form->reset(JobApp{"Umbrella", 3.0, 4, "", "Applied", false});  // a load forgets what was typed
    // The reset is made directly on the form, not through a harness event, so the UI jobs have to
    // be run here before the page is read.
    page.dispatcher().run_all();
    EXPECT_EQ(page.property("salary", "value"), "3");
    EXPECT_EQ(page.property("company", "value"), "Umbrella");
}

ui::Task<JobApp> load_job(std::string id) {
    auto company = co_await ui::background([](const std::string& key) { return "Company " + key; }, id);
    co_return JobApp{company, std::nullopt, 1, "", "Applied", false};
}

ui::Node loaded_form() {
    auto job = ui::use_resource<JobApp>(load_job, std::string("7"));
    // The form is given the resource's value on each render: empty until load_job has answered,
    // then the loaded record.
    auto form = ui::use_form(job.value());
    return ui::text_input(form, &JobApp::company).id("company");
}

TEST(Form, a_form_follows_the_record_its_resource_loads) {
    ui::testing::PageHarness page(loaded_form);
    page.connect();
    // connect() runs UI jobs but no worker jobs, so the load is still waiting and the input is
    // empty. settle() then runs it.
    EXPECT_EQ(page.property("company", "value"), "");
    page.settle();
    EXPECT_EQ(page.property("company", "value"), "Company 7");
    page.input("company", "Edited");
    page.settle();
    EXPECT_EQ(page.property("company", "value"), "Edited");  // the same loaded record does not reset the form
}

}  // namespace
