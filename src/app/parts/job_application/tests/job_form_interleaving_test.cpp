// The form of a stored job, with its status history, and the add form, under seeded random edits, key presses,
// saves and reloads, while the database answers in a random order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/common/left_page_failures.hpp"
#include "app/parts/job_application/application_status.hpp"
#include "job_pages.hpp"
#include "searched_list.hpp"
#include "shown_toast.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::job_application {
namespace {

using test_support::kWorkingToast;
using testing::db;
using testing::FormPage;
using ui::testing::draw;
using Texts = std::vector<std::string>;

// What a save writes: the fields the test edits, as the form shows them or the tables hold them.
struct Fields {
    std::string company;
    std::string title;
    std::string status;
    std::string posting;
    bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& fields) {
    return out << fields.company << "|" << fields.title << "|" << fields.status << "|" << fields.posting;
}

Fields shown(const FormPage& form) {
    return {form.value("Company"), form.value("Title"), form.chosen("Status"), form.value("Job Description")};
}

Fields stored(const std::string& job_id) {
    const auto row = db().fetch_optional(
                             "SELECT a.company, a.title, r.raw_job, (SELECT status FROM job_status s "
                             "WHERE s.job_id = a.job_id ORDER BY status_timestamp DESC LIMIT 1) AS status "
                             "FROM job_application a JOIN raw_job_application r USING (job_id) "
                             "WHERE a.job_id = ?;",
                             {job_id})
                         .value()
                         .value();
    return {row.get<std::string>("company").value(), row.get<std::string>("title").value(),
            row.get<std::string>("status").value(), row.get<std::string>("raw_job").value()};
}

// Every job of `user`, as `stored` reads it.
std::vector<Fields> stored_jobs(const std::string& user) {
    std::vector<Fields> jobs;
    for (const auto& row :
         db().fetch_all("SELECT job_id FROM job_application WHERE user_id = ? ORDER BY job_id;", {user}).value())
        jobs.push_back(stored(row.get<std::string>("job_id").value()));
    return jobs;
}

Texts status_history(const std::string& job_id) {
    Texts statuses;
    for (const auto& row :
         db().fetch_all("SELECT status FROM job_status WHERE job_id = ? ORDER BY status_timestamp;", {job_id}).value())
        statuses.push_back(row.get<std::string>("status").value());
    return statuses;
}

// The user's jobs as the job list shows them (company, title, status), sorted; only the job `job_id`, if one is given.
std::vector<testing::Cells> list_rows(const std::string& user, const std::string& job_id) {
    std::vector<testing::Cells> rows;
    for (const auto& job : job_id.empty() ? stored_jobs(user) : std::vector<Fields>{stored(job_id)})
        rows.push_back({job.company, job.title, std::string(status_display_text(job.status))});
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The job list searched for the user's jobs (the add form's: every company stored is "text N") or for the job
// `job_id` (by its link; other jobs of the user whose link starts with it are left out), once all work has run.
std::vector<testing::Cells> listed_jobs(ui::testing::PageHarness& page, std::mt19937& random,
                                        const std::string& job_id) {
    const std::string link = "https://jobs.example/" + job_id;
    auto rows = testing::searched_rows(page, random, job_id.empty() ? "text" : link, {1, 2, 3, 5});
    std::erase_if(rows, [&](const testing::Cells& row) { return !job_id.empty() && row.back() != link; });
    for (auto& row : rows)
        row.pop_back();
    return rows;
}

testing::Route g_back;  // the form the layout's link "back" opens

// The job pages under a layout with a link away (the job list) and one back to the job, and the toast of writes
// whose page was left.
ui::Node render(const testing::Route& at, int depth) {
    using namespace ui::html;
    namespace route = app::common::shared::route;
    if (depth == 0)
        return div()(ui::link(testing::Route{route::JobAppsListHomeContainer{}}).id("away")("jobs"),
                     ui::link(g_back).id("back")("job"), ui::outlet(), ui::component(app::common::LeftPageFailures));
    if (depth > 1)
        return {};
    return testing::page_at(at);
}

class JobFormInterleaving : public testing::JobForm {
protected:
    void interleave(std::uint32_t seed, bool add_form);
};

// One seeded run on the form of a stored job or on the add form. Saves of one job are written in the order pressed,
// each with what the form held at its press: the test keeps the status history that order gives, and the toast of
// the last save pressed. The add form is blank again after a save only while it still shows what was saved. Every
// third seed opens the stored job's form before its load has answered, and every fourth one of the others holds the
// page's batches for quick work, as the desktop page does.
void JobFormInterleaving::interleave(std::uint32_t seed, bool add_form) {
    std::mt19937 random(seed);
    int written = 0;
    const auto new_text = [&] { return "text " + std::to_string(++written); };
    const std::string job_id = (add_form ? "jfa-" : "jf-") + std::to_string(seed);
    const std::string user = add_form ? job_id : "jf-user";
    if (!add_form)
        testing::store_job(user, job_id, "Acme", "Posting");
    // A company the database refuses (a trigger, as a full disk would).
    for (const std::string event : {"INSERT", "UPDATE"})
        test_support::run_sql("CREATE TRIGGER \"refuse_" + event + "_" + job_id + "\" BEFORE " + event +
                              " ON job_application WHEN NEW.user_id = '" + user +
                              "' AND NEW.company LIKE 'refused%' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    namespace route = app::common::shared::route;
    g_back = add_form ? testing::Route{route::JobAppsAddHomeContainer{}}
                      : testing::Route{route::JobAppsEditHomeContainer{job_id}};
    const bool before_load = !add_form && seed % 3 == 0;
    const bool held = seed % 4 == 0 && !before_load;
    auto page = testing::start_routed<render>(
        add_form ? std::string("/usr/job/job_application") : "/usr/job/job_application/" + job_id, user,
        held ? std::chrono::milliseconds(16) : std::chrono::milliseconds(0));
    // What the page shows once a held batch has gone (the hold's time is up).
    const auto show_held = [&] {
        while (page->dispatcher().run_timer())
            page->dispatcher().run_all();
    };
    const FormPage form{*page};
    // Before the first settle, the stored record with what was typed: what a save pressed then writes, whether the
    // load has answered or not.
    std::optional<Fields> loading;
    if (before_load)
        loading = stored(job_id);
    else
        page->settle();
    const Fields blank = shown(form);  // the add form's
    // What the add form shows once settled: what was typed since the last save pressed, else a blank form.
    Fields typed = blank;
    Texts history{"applied"};
    // The save pressed last, and whether a key press came after it (the toast may then be gone).
    std::optional<Fields> last_saved;
    std::string last_toast;
    bool key_after_save = false;
    // The newest stored fields, as the saves pressed so far leave them; whether the form may show other values
    // (typed since, or refused); whether the toast is another page's.
    std::optional<Fields> newest;
    bool differs = false;
    bool left = false;
    const auto change = [&](const std::string& field, const std::string& value) {
        show_held();
        form.change(field, value);
        differs = true;
        show_held();
        typed = shown(form);
        if (loading) {
            auto& typed_field = field == "Company"  ? loading->company
                                : field == "Title"  ? loading->title
                                : field == "Status" ? loading->status
                                                    : loading->posting;
            typed_field = value;
        }
    };
    const auto settle = [&] {
        page->settle_at_random(random);
        loading.reset();
    };
    const auto press_save = [&] {
        show_held();
        // The browser's check: no submit while a required field is empty.
        if (shown(form).company.empty() || shown(form).title.empty())
            return;
        last_saved = loading.value_or(shown(form));
        key_after_save = false;
        left = false;
        form.start("Save Job");
        differs = false;
        if (last_saved->company.starts_with("refused")) {
            last_toast = "Error saving Job Application. Error: ";
            differs = true;
            return;
        }
        newest = last_saved;
        typed = blank;
        const bool new_status = last_saved->status != history.back();
        if (new_status)
            history.push_back(last_saved->status);
        // A save of the add form inserts a job or updates the one it stored, as the answers' order decides.
        last_toast = "Job Application successfuly saved (Code:" +
                     (add_form ? std::string() : std::to_string(new_status ? 3 : 2) + ")");
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        last_saved.reset();
        for (std::size_t step = draw(random, 8) + 1; step > 0; --step) {
            show_held();
            switch (draw(random, 11)) {
                case 9:
                    // An answer lands, and the user acts before the page's next batch shows what it changed.
                    if (!page->answer_one_unshown(random))
                        break;
                    if (draw(random, 2) == 0)
                        press_save();
                    else
                        change("Title", new_text());
                    break;
                case 7:
                    if (draw(random, 3) == 0)
                        change("Company", "refused " + new_text());
                    break;
                case 8:
                    // Another page and back: the saves pressed run to their end, the form shows the job anew.
                    if (draw(random, 2) == 0) {
                        // A save, then the job list searched at once: it shows the jobs as the saves pressed stored
                        // them.
                        SCOPED_TRACE("job list");
                        press_save();
                        page->click("away");
                        show_held();
                        const auto rows = listed_jobs(*page, random, add_form ? "" : job_id);
                        EXPECT_EQ(rows, list_rows(user, add_form ? "" : job_id)) << "company, title, status";
                        testing::expect_no_toast_but(*page, "Error saving Job Application");
                    } else {
                        page->click("away");
                        page->run_some_at_random(random);
                    }
                    page->click("back");
                    // The form shows the job once its load has answered, whatever else runs meanwhile.
                    settle();
                    left = true;
                    differs = false;
                    typed = blank;
                    break;
                case 0:
                    change("Company", new_text());
                    break;
                case 1:
                    change("Title", new_text());
                    break;
                case 2:
                    change("Job Description", new_text());
                    break;
                case 3: {
                    const std::string status(
                        status_id(kApplicationStatuses[draw(random, kApplicationStatuses.size())]));
                    if (status != shown(form).status)
                        change("Status", status);
                    break;
                }
                case 4:
                    press_save();
                    break;
                case 5:
                    page->keydown("JobApplicationForm", "a");
                    key_after_save = true;
                    break;
                case 10:
                    // Typing, and the page reloads before the batch showing it has gone: it gets the whole tree once.
                    change("Title", new_text());
                    page->runtime().page_connected();
                    break;
                default:
                    page->run_some_at_random(random);
            }
        }
        settle();

        // 1. Settled: the tables hold what the last save pressed held, the history has the statuses of the saves
        // in the order pressed, and the toast tells that last save (unless a key press put it away).
        EXPECT_NE(form.toast(), kWorkingToast);
        if (newest && add_form) {
            EXPECT_THAT(stored_jobs(user), ::testing::Contains(*newest));
        } else if (newest) {
            EXPECT_EQ(stored(job_id), *newest);
        }
        if (last_saved && !left && (!key_after_save || !form.toast().empty())) {
            EXPECT_EQ(form.toast().substr(0, last_toast.size()), last_toast);
        }
        if (add_form) {
            EXPECT_EQ(shown(form), typed) << "what was typed since the last save, else a blank form";
        } else if (!differs) {
            EXPECT_EQ(shown(form), stored(job_id)) << "every field as stored";
        }
        if (!add_form) {
            EXPECT_EQ(status_history(job_id), history);
        }
        // Each save wrote the job the form showed: no other job of the stored form's user, no blank job.
        EXPECT_EQ(testing::stored("SELECT 1 FROM job_application WHERE user_id = '" + user +
                                  "' AND (company = '' OR title = ''" +
                                  (add_form ? std::string() : " OR job_id NOT LIKE 'jf-%'") + ");"),
                  0U);

        // 2. A save then stores what the form shows.
        if (shown(form).company.empty() || shown(form).company.starts_with("refused"))
            form.change("Company", new_text());
        if (shown(form).title.empty())
            form.change("Title", new_text());
        for (int shown_toasts = 0; shown_toasts < 2 && !page->all(ui::testing::by_class("btn-close")).empty();
             ++shown_toasts)
            page->click(*page->all(ui::testing::by_class("btn-close")).front());
        press_save();
        // On the add form, a correction typed soon after: before the save's answer or after its reset.
        if (add_form && draw(random, 2) == 0) {
            for (std::size_t run = draw(random, 4); run > 0; --run)
                page->run_one_at_random(random);
            change("Title", new_text());
        }
        settle();
        EXPECT_EQ(form.toast().substr(0, last_toast.size()), last_toast);
        if (add_form) {
            EXPECT_THAT(stored_jobs(user), ::testing::Contains(*last_saved));
            EXPECT_EQ(shown(form), typed) << "the correction, else blank for the next job";
        } else {
            EXPECT_EQ(form.toast(), last_toast);
            EXPECT_EQ(stored(job_id), shown(form));
            EXPECT_EQ(status_history(job_id), history);
        }
        if (HasFailure())
            return;
    }
}

// The stored job's form ends as it shows; the add form keeps what was typed and stores what was saved.
TEST_F(JobFormInterleaving, random_edits_and_saves_with_answers_in_any_order_end_as_the_form_shows) {
    struct Case {
        const char* form;
        bool add_form;
        std::uint32_t seeds;  // from seed 1
    };
    for (const Case& form : {Case{"a stored job's form", false, 100}, Case{"the add form", true, 50}}) {
        SCOPED_TRACE(form.form);
        ui::testing::run_seeds(1, form.seeds, [&](std::uint32_t seed) { interleave(seed, form.add_form); });
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace app::parts::job_application
