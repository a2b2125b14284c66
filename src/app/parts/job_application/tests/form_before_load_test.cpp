// The forms of one stored record, typed into before the record's load has answered: the load fills the fields not
// typed into, and a save, pressed then or later, writes that record with what was typed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "job_pages.hpp"
#include "seed_sql.hpp"

namespace app::parts::job_application {
namespace {

using testing::FormPage;
using testing::stored;

struct Case {
    const char* what;
    std::function<void(const std::string& user)> store;  // the record the form opens
    std::string path;
    std::string typed_control;
    std::string event;  // how the control tells a change: "input" or "change"
    std::string typed;
    std::string loaded_control;  // a field not typed into: it shows what is stored
    std::string loaded;
    std::string save;
    // After the save: the query finding the stored record with the typed value and the loaded one, and the query of
    // the user's records of the table (one: no second record was written).
    std::function<std::string(const std::string& user)> saved_query;
    std::function<std::string(const std::string& user)> records_query;
};

const Case kCases[] = {
    {"the form of a job", [](const std::string& user) { testing::store_job(user, user + "-j", "Acme", "Posting"); },
     "/usr/job/job_application/{}-j", "Title", "change", "Lead", "Company", "Acme", "Save Job",
     [](const std::string& user) {
         return "SELECT 1 FROM job_application a JOIN raw_job_application r USING (job_id) WHERE a.job_id = '" + user +
                "-j' AND a.company = 'Acme' AND a.title = 'Lead' AND r.raw_job = 'Posting';";
     },
     [](const std::string& user) { return "SELECT 1 FROM job_application WHERE user_id = '" + user + "';"; }},
    {"the form of a contact",
     [](const std::string& user) {
         test_support::run_sql("INSERT INTO contact (contact_id, user_id, contact_name, contact_company) VALUES ('" +
                               user + "-c', '" + user + "', 'Ann', 'Acme');");
     },
     "/usr/contact/{}-c", "Phone Number", "input", "555", "Name", "Ann", "Save Contact",
     [](const std::string& user) {
         return "SELECT 1 FROM contact WHERE contact_id = '" + user +
                "-c' AND contact_name = 'Ann' AND contact_company = 'Acme' AND contact_phone = '555';";
     },
     [](const std::string& user) { return "SELECT 1 FROM contact WHERE user_id = '" + user + "';"; }},
    {"an interview opened by its id", [](const std::string& user) { test_support::store_interview(user, "panel"); },
     "/usr/job/interview/edit/{}-i", "Interview Date", "change", "2024-06-01", "Interview Stage:", "panel",
     "Save Interview",
     [](const std::string& user) {
         return "SELECT 1 FROM interview i JOIN interviewer r USING (interview_id) WHERE i.interview_id = '" + user +
                "-i' AND i.stage = 'panel' AND i.interview_date = '2024-06-01' AND r.interviewer_id = '" + user +
                "-c' AND r.delete_timestamp IS NULL;";
     },
     [](const std::string& user) { return "SELECT 1 FROM interview WHERE user_id = '" + user + "';"; }},
};

std::string path_of(const Case& c, const std::string& user) {
    std::string path = c.path;
    path.replace(path.find("{}"), 2, user);
    return path;
}

class FormBeforeLoad : public testing::JobForm {};

TEST_F(FormBeforeLoad, what_was_typed_stays_and_every_other_field_takes_the_stored_value) {
    int run = 0;
    for (const auto& c : kCases) {
        for (const bool save_before_load : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (save_before_load ? ", saved before the load" : ", saved after it"));
            const std::string user = "bl-" + std::to_string(++run);
            c.store(user);
            auto page = testing::start(path_of(c, user), user, std::chrono::milliseconds(0));
            const FormPage form{*page};
            page->fire(page->control(c.typed_control), c.event, c.typed);
            if (save_before_load) {
                form.start(c.save);
                page->settle();
            } else {
                page->settle();
                EXPECT_EQ(form.value(c.typed_control), c.typed);
                const bool select = page->control(c.loaded_control).tag == "select";
                EXPECT_EQ(select ? form.chosen(c.loaded_control) : form.value(c.loaded_control), c.loaded);
                form.press(c.save);
            }
            EXPECT_EQ(stored(c.saved_query(user)), 1U) << form.toast();
            EXPECT_EQ(stored(c.records_query(user)), 1U);
        }
    }
}

// A save waiting for its turn (here behind the load) writes what was typed up to its press, not what came after.
TEST_F(FormBeforeLoad, a_save_waiting_for_its_turn_writes_the_edits_made_up_to_its_press) {
    testing::store_job("wt-user", "wt-j1", "Acme", "Posting");
    auto page = testing::start("/usr/job/job_application/wt-j1", "wt-user", std::chrono::milliseconds(0));
    const FormPage form{*page};
    form.change("Company", "Acme One");
    form.change("Title", "Lead");
    form.start("Save Job");
    form.change("Company", "Acme Two");
    page->settle();
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'wt-j1' AND company = 'Acme One' AND title = "
                     "'Lead';"),
              1U);
    EXPECT_EQ(form.value("Company"), "Acme Two") << "typed after the press: shown, to be saved next";
    form.press("Save Job");
    EXPECT_EQ(stored("SELECT 1 FROM job_application WHERE job_id = 'wt-j1' AND company = 'Acme Two';"), 1U);
}

}  // namespace
}  // namespace app::parts::job_application
