#include <gtest/gtest.h>

#include <random>
#include <string>

#include "job_pages.hpp"

namespace app::parts::job_application {
namespace {

using test_support::run_sql;
using testing::db;
using testing::FormPage;
using testing::job_of;
using testing::JobForm;
using testing::JobList;
using testing::open;
using testing::store_bare_job;
using testing::store_job;
using testing::stored;
using ui::testing::attribute_of;
using ui::testing::by_attribute;
using ui::testing::DomNode;
using ui::testing::text_of;

TEST_F(JobForm, save_job_on_a_new_job_saves_three_rows_and_offers_a_blank_form) {
    auto page = open("/usr/job/job_application", "save-user");
    const FormPage form{*page};
    form.type_job("  Acme  ", "Engineer");
    form.change("Job Description", "  The posting.  ");
    EXPECT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(form.value("Job Description"), "The posting.");
    form.press("Save Job");
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    EXPECT_EQ(form.value("Company"), "");
    EXPECT_EQ(form.value("Job Description"), "");
    EXPECT_EQ(stored("SELECT 1 FROM job_application a JOIN raw_job_application r USING (job_id) "
                     "WHERE a.company = 'Acme' AND a.user_id = 'save-user' AND r.raw_job = 'The posting.';"),
              1U);

    // The blank form is another job.
    form.type_job("Beta", "Analyst");
    form.press("Save Job");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'save-user';"), 2U);
}

TEST_F(JobForm, a_submit_no_save_button_started_does_nothing) {
    auto page = open("/usr/job/job_application", "bare-user");
    const FormPage form{*page};
    form.type_job("Acme", "Engineer");
    // A refresh button is a plain button: its click restarts the pickers' load and submits nothing.
    const auto refresh = page->all(by_attribute("name", "Refresh Contact List"));
    ASSERT_EQ(refresh.size(), 1U);
    EXPECT_EQ(attribute_of(*refresh.front(), "type"), "button");
    page->click(*refresh.front());
    // A submit without a button's click first (say, from a script) has nothing to do.
    page->submit("JobApplicationForm");
    page->settle();
    EXPECT_EQ(form.toast(), "");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'bare-user';"), 0U);
    // The one after a button's click is taken once: a second bare submit saves nothing more.
    form.press("Save Job");
    ASSERT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    form.type_job("Beta", "Analyst");
    page->submit("JobApplicationForm");
    page->settle();
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'bare-user';"), 1U);
}

TEST_F(JobForm, interviews_opens_the_job_only_after_a_save) {
    run_sql("INSERT INTO contact (contact_id, user_id, contact_name) VALUES ('c-iv', 'iv-user', 'Ann');");
    auto page = open("/usr/job/job_application", "iv-user");
    const FormPage form{*page};
    ASSERT_FALSE(page->all(by_attribute("value", "c-iv")).empty());
    form.type_job("Acme", "Engineer");
    form.change("Contact", "c-iv");
    run_sql("DELETE FROM contact WHERE contact_id = 'c-iv';");  // its foreign key now fails the save

    form.press("🗣️ Interviews");
    const std::string error = form.toast();
    EXPECT_TRUE(error.starts_with("Error saving Job Application. Error: ")) << error;
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'iv-user';"), 0U);
    EXPECT_EQ(form.value("Company"), "Acme");  // still on the form, the error with it

    form.change("Contact", "None");
    form.press("🗣️ Interviews");
    ASSERT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'iv-user';"), 1U);
    EXPECT_TRUE(form.on_interviews_of(job_of("iv-user")));
}

TEST_F(JobForm, editing_loads_the_trimmed_posting_and_keeps_the_form_after_saving) {
    store_job("edit-user", "edit-j1", "Acme", "  The posting.\n ");
    auto page = open("/usr/job/job_application/edit-j1", "edit-user");
    const FormPage form{*page};
    ASSERT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(form.value("Job Description"), "The posting.");
    form.press("Save Job");
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:2)");
    EXPECT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(stored("SELECT 1 FROM job_status WHERE job_id = 'edit-j1';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM raw_job_application WHERE job_id = 'edit-j1' AND raw_job = 'The posting.';"), 1U);
}

TEST_F(JobForm, a_job_without_status_rows_loads_and_saves_as_pending) {
    store_bare_job("np-user", "np-j1");
    auto page = open("/usr/job/job_application/np-j1", "np-user");
    const FormPage form{*page};
    ASSERT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(form.chosen("Status"), "pending");
    form.press("Save Job");
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    EXPECT_EQ(stored("SELECT 1 FROM job_status WHERE job_id = 'np-j1';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM job_status WHERE job_id = 'np-j1' AND status = 'pending';"), 1U);
}

TEST_F(JobForm, saving_a_job_of_another_user_changes_nothing_and_says_so) {
    store_job("owner-user", "owned-j1", "Acme", "Posting of the owner");
    // Opened by its id, as any job can be.
    auto page = open("/usr/job/job_application/owned-j1", "other-user");
    const FormPage form{*page};
    ASSERT_EQ(form.value("Company"), "Acme");
    form.change("Company", "Taken");
    form.change("Status", "offer");
    form.press("Save Job");
    EXPECT_EQ(form.toast(),
              "Error saving Job Application. Error: not saved: the stored record with this id belongs to another user");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'owned-j1' AND user_id = 'owner-user' AND "
                     "company = 'Acme' AND update_timestamp IS NULL;"),
              1U);
    EXPECT_EQ(stored("SELECT 1 FROM job_status WHERE job_id = 'owned-j1';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM raw_job_application WHERE job_id = 'owned-j1' AND user_id = 'owner-user' AND "
                     "raw_job = 'Posting of the owner';"),
              1U);
}

// The job's UPDATE names its owner: without a posting row, whose own owner check would roll the save back, only
// that condition keeps another user's job as it was.
TEST_F(JobForm, saving_a_job_of_another_user_without_a_posting_changes_nothing) {
    store_bare_job("owner-user", "bare-j1");
    auto page = open("/usr/job/job_application/bare-j1", "other-user");
    const FormPage form{*page};
    ASSERT_EQ(form.value("Company"), "Acme");
    form.change("Company", "Taken");
    form.press("Save Job");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'bare-j1' AND user_id = 'owner-user' AND "
                     "company = 'Acme' AND update_timestamp IS NULL;"),
              1U);
    EXPECT_EQ(stored("SELECT 1 FROM raw_job_application WHERE job_id = 'bare-j1';"), 0U);
}

// A correction typed while a new job is written is neither wiped nor saved as a second job: the form keeps it,
// tied to the job stored, and resets once it shows what was saved.
TEST_F(JobForm, a_correction_typed_while_a_new_job_saves_stays_and_the_next_save_updates_that_job) {
    auto page = open("/usr/job/job_application", "fix-user");
    const FormPage form{*page};
    form.type_job("Acme", "Enginer");
    form.start("Save Job");
    form.change("Title", "Engineer");
    page->settle();
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    EXPECT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(form.value("Title"), "Engineer");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'fix-user' AND title = 'Enginer';"), 1U);

    form.press("Save Job");
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:2)");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'fix-user';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'fix-user' AND title = 'Engineer';"), 1U);
    EXPECT_EQ(form.value("Title"), "") << "the form showed what was saved: a blank form for the next job";
}

TEST_F(JobForm, another_job_in_the_mounted_form_shows_nothing_of_the_previous_one) {
    store_job("sw-user", "sw-j1", "Acme", "Posting of j1");
    auto page = open("/usr/job/job_application/sw-j1", "sw-user");
    const FormPage form{*page};
    ASSERT_EQ(form.value("Job Description"), "Posting of j1");

    // j2 has no row: the form is blank, and saving it cannot write into j1.
    page->click("to-j2");
    page->settle();
    EXPECT_EQ(form.value("Company"), "");
    EXPECT_EQ(form.value("Job Description"), "");
    form.type_job("Beta", "Analyst");
    form.press("Save Job");
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'sw-j1' AND company = 'Acme';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM raw_job_application WHERE job_id = 'sw-j1' AND raw_job = 'Posting of j1';"), 1U);

    // Back to j1: its own values again.
    page->click("to-j1");
    page->settle();
    ASSERT_EQ(form.value("Company"), "Acme");
    EXPECT_EQ(form.value("Job Description"), "Posting of j1");
}

// A save still waiting for its turn when the form is reached for another job runs to its end, as the saves of a
// left page do; the other job's form shows nothing of it.
TEST_F(JobForm, a_save_waiting_when_the_form_moved_to_another_job_runs_to_its_end) {
    store_job("wait-user", "wait-j1", "Acme", "Posting");
    auto page = open("/usr/job/job_application/wait-j1", "wait-user");
    const FormPage form{*page};
    form.change("Company", "Acme One");
    form.start("Save Job");
    form.change("Company", "Acme Two");
    form.start("Save Job");  // waits for the first one's turn
    page->click("to-j2");
    page->settle();
    EXPECT_EQ(form.value("Company"), "");
    EXPECT_EQ(form.toast(), "");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'wait-j1' AND company = 'Acme Two';"), 1U);
}

TEST_F(JobForm, saves_of_one_job_are_written_in_the_order_they_were_pressed) {
    store_job("order-user", "order-j1", "Acme", "Posting");
    auto page = open("/usr/job/job_application/order-j1", "order-user");
    const FormPage form{*page};
    form.change("Status", "interviewing");
    form.change("Company", "Acme One");
    form.start("Save Job");
    form.change("Status", "offer");
    form.change("Company", "Acme Two");
    form.start("Save Job");
    page->settle_in_order(ui::testing::WorkOrder::NewestFirst);
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:3)");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'order-j1' AND company = 'Acme Two';"), 1U);
    std::string history;
    for (const auto& row :
         db().fetch_all("SELECT status FROM job_status WHERE job_id = 'order-j1' ORDER BY status_timestamp;").value())
        history += row.get<std::string>("status").value() + ";";
    EXPECT_EQ(history, "applied;interviewing;offer;") << "the newest status is the one the form shows";
}

// A second press saves what the page showed at it, the job the first one stored: the first save's answer leaves the
// form to it, and the form is blank once both are written.
TEST_F(JobForm, a_second_save_of_a_new_job_pressed_before_the_first_answers_saves_that_job_again) {
    auto page = open("/usr/job/job_application", "twice-user");
    const FormPage form{*page};
    form.type_job("Acme", "Engineer");
    form.start("Save Job");
    form.start("Save Job");
    page->workers().run_oldest();
    page->dispatcher().run_all();
    ASSERT_EQ(form.value("Company"), "Acme") << "the second save has yet to write it";
    page->settle();
    EXPECT_EQ(form.toast(), "Job Application successfuly saved (Code:2)");
    EXPECT_EQ(form.value("Company"), "") << "a blank form for the next job";
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'twice-user' AND company = 'Acme';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'twice-user';"), 1U);
}

// The save's answer resets the form before the page's next batch shows it: a Save pressed meanwhile passed the
// browser's check on the job the page still showed, and saves that job again, never a blank one.
TEST_F(JobForm, a_save_pressed_before_the_page_shows_the_blank_form_saves_the_job_it_showed) {
    auto page = open("/usr/job/job_application", "gap-user");
    const FormPage form{*page};
    form.type_job("Acme", "Engineer");
    form.start("Save Job");
    std::mt19937 random(1);
    ASSERT_TRUE(page->answer_one_unshown(random));
    ASSERT_EQ(form.value("Company"), "Acme") << "the page still shows the job saved";
    form.start("Save Job");
    page->settle();
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'gap-user' AND company = 'Acme';"), 1U);
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'gap-user';"), 1U) << "no blank job";
    EXPECT_EQ(form.value("Company"), "");
}

// Interviews pressed while a new job's first save is on its way opens the interviews of the job the form showed.
TEST_F(JobForm, interviews_pressed_while_a_new_job_is_first_saved_opens_that_jobs_interviews) {
    auto page = open("/usr/job/job_application", "ivw-user");
    const FormPage form{*page};
    form.type_job("Acme", "Engineer");
    form.start("Save Job");
    form.start("🗣️ Interviews");
    page->settle();
    ASSERT_EQ(stored("SELECT 1 FROM job_application WHERE user_id = 'ivw-user';"), 1U);
    EXPECT_TRUE(form.on_interviews_of(job_of("ivw-user")));
}

TEST_F(JobList, a_blank_search_runs_no_query_and_keeps_the_rows) {
    store_job("ls-user", "ls-j1", "Acme", "");
    store_job("ls-user", "ls-j2", "Beta", "");
    run_sql(
        "INSERT INTO job_application (job_id, user_id, company, title, job_link) "
        "VALUES ('ls-x', 'ls-other', 'Acme', 'Other user', '');");
    auto page = open("/usr/job/application_list", "ls-user");
    EXPECT_TRUE(page->table().empty());
    const DomNode& search = page->first(by_attribute("placeholder", "Start typing to search ..."));
    const auto companies = [&] {
        std::vector<std::string> shown;
        for (const auto& row : page->table())
            shown.push_back(row.at(1));
        return shown;
    };
    page->input(search, " acme ");
    page->settle();
    ASSERT_EQ(companies(), std::vector<std::string>{"Acme"});
    for (const char* table : {"job_status", "raw_job_application", "job_application"})
        run_sql(std::string("DELETE FROM ") + table + " WHERE job_id LIKE 'ls-%';");
    for (const char* blank : {"", "   ", "\t\u00a0"}) {
        SCOPED_TRACE(blank);
        page->input(search, blank);
        page->settle();
        EXPECT_EQ(companies(), std::vector<std::string>{"Acme"});
    }
}

TEST_F(JobList, only_web_addresses_become_links_in_the_list_and_the_form) {
    for (const auto& [id, link] : {std::pair{"wl-web", "https://jobs.example/1"},
                                   {"wl-script", "javascript:alert(1)"},
                                   {"wl-data", "data:text/html,hello"},
                                   {"wl-none", ""}})
        run_sql(std::string("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('") + id +
                "', 'wl-user', 'Linkco " + id + "', 'Engineer', '" + link + "');");
    // Each job's link as shown: the anchor's href and target, or the text without an anchor.
    const auto shown = [](const DomNode& cell) {
        const auto anchors = ui::testing::all_within(cell, ui::testing::by_tag("a"));
        if (anchors.empty())
            return "text " + text_of(cell);
        const std::string target = attribute_of(*anchors.front(), "target");
        return "link " + attribute_of(*anchors.front(), "href") + (target.empty() ? "" : " in " + target);
    };

    auto list = open("/usr/job/application_list", "wl-user");
    list->input(list->first(by_attribute("placeholder", "Start typing to search ...")), "linkco");
    list->settle();
    std::vector<std::string> cells;
    for (const auto& row : ui::testing::table_cells(list->page().body()))
        cells.push_back(text_of(*row.at(1)) + ": " + shown(*row.at(5)));
    EXPECT_EQ(cells, (std::vector<std::string>{"Linkco wl-data: text data:text/html,hello", "Linkco wl-none: text ",
                                               "Linkco wl-script: text javascript:alert(1)",
                                               "Linkco wl-web: link https://jobs.example/1"}));

    for (const auto& [id, expected] :
         {std::pair{"wl-web", "link https://jobs.example/1 in _blank"}, {"wl-script", "text 🔗"}}) {
        SCOPED_TRACE(id);
        auto form = open(std::string("/usr/job/job_application/") + id, "wl-user");
        const auto beside = form->all(by_attribute("class", "col-md-1"));
        ASSERT_EQ(beside.size(), 1U);
        EXPECT_EQ(shown(*beside.front()), expected);
    }
}

}  // namespace
}  // namespace app::parts::job_application
