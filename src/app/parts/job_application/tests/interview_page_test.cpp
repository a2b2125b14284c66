#include "app/parts/job_application/interview_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/left_page_failures.hpp"
#include "interview_pages.hpp"
#include "save_and_delete.hpp"
#include "shown_toast.hpp"

namespace app::parts::job_application {
namespace {

using test_support::kWorkingToast;
using test_support::run_sql;
using testing::by_id_root;
using testing::g_interview_id;
using testing::InterviewPage;
using testing::InterviewPages;
using testing::job_interviews_root;
using testing::Texts;
using testing::unsaved_job_root;
using ui::testing::attribute_of;
using ui::testing::WorkOrder;

TEST_F(InterviewPages, buttons_inside_the_form_that_must_not_submit_it_are_plain_buttons) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    InterviewPage page(job_interviews_root, 1);
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(attribute_of(page.remove_button(0, 0), "type"), "button");
    EXPECT_EQ(attribute_of(page.button("➕ Add Interviewer"), "type"), "button");
    EXPECT_EQ(attribute_of(page.button("➕ Add Interview"), "type"), "") << "it submits, so the dates are checked first";
    EXPECT_EQ(attribute_of(page.button("Save"), "type"), "submit");
    EXPECT_EQ(page.picked(0), Texts{"a"});
    EXPECT_EQ(attribute_of(page.stage(0), "name"), "statege");
}

// How often the user's contacts were read, by the lines their query logs.
std::size_t contact_reads() {
    const Texts lines = test_support::global_log_lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("::dot::orm::contacts::select_contacts_by_pattern|>|") != std::string::npos;
    }));
}

std::size_t times_sent(const ui::testing::PageHarness& page, std::string_view text) {
    std::size_t count = 0;
    for (const auto& batch : page.page().batches())
        for (auto at = batch.find(text); at != std::string::npos; at = batch.find(text, at + 1))
            ++count;
    return count;
}

// Every picker of every form offers every contact, from one read of the contacts for the page and one copy of
// them sent to it, however many forms there are.
TEST_F(InterviewPages, the_pickers_of_all_forms_share_one_read_and_one_sent_list_of_the_contacts) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    stored_interview("i2", "j1", "2024-03-02", {"c"});
    stored_interview("i3", "j1", "2024-03-03", {"a", "c"});
    const auto reads = contact_reads();
    InterviewPage page(job_interviews_root, 3);
    page.press_submit("➕ Add Interview");
    page.click(page.add_interviewer(3));
    page.settle();

    EXPECT_EQ(contact_reads() - reads, 1U);
    EXPECT_EQ(times_sent(page.harness(), "Cy - Beta"), 1U);
    const Texts picked[] = {{"a", "c"}, {"c"}, {"a", "b"}, {"None"}};  // the latest interview first
    for (std::size_t form = 0; form < 4; ++form) {
        SCOPED_TRACE(form);
        EXPECT_EQ(page.picked(form), picked[form]);
        EXPECT_EQ(page.picker(form, 0).children.size(), 4U) << "the blank option and the three contacts";
    }
}

TEST_F(InterviewPages, several_interviews_are_added_and_saved_together) {
    InterviewPage page(job_interviews_root, 0);
    page.press_submit("➕ Add Interview");
    page.press_submit("➕ Add Interview");
    ASSERT_EQ(page.forms().size(), 2U);
    EXPECT_EQ(page.toast(), kNoToast) << "adding writes nothing and shows nothing";
    EXPECT_EQ(query("SELECT CAST(COUNT(*) AS TEXT) AS v FROM interview;"), "0");

    page.set_date(0, "2024-05-01");
    page.fire(page.stage(0), "change", "panel");
    page.set_date(1, "2024-05-02");
    page.click(page.add_interviewer(1));
    page.pick(1, 0, "b");
    page.press_submit("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-primary", kWorkingToast));
    page.settle();
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 3)"));
    EXPECT_EQ(query("SELECT stage || ' ' || interview_date AS v FROM interview ORDER BY interview_date;"),
              "panel 2024-05-01;initialscreen 2024-05-02");

    // Nothing changed since: no toast, no write.
    page.save("Save");
    EXPECT_EQ(page.toast(), kNoToast);
    EXPECT_EQ(query("SELECT CAST(COUNT(*) AS TEXT) AS v FROM interview WHERE update_timestamp IS NOT NULL;"), "0");
}

TEST_F(InterviewPages, an_interview_of_a_job_not_saved_yet_asks_to_save_the_job_and_stays_marked) {
    InterviewPage page(unsaved_job_root, 0);
    page.press_submit("➕ Add Interview");
    page.set_date(0, "2024-05-01");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        page.save("Save");
        EXPECT_EQ(page.toast(), shown("text-bg-warning", "Nothing was updated. You may need to save the Job first."));
    }
    const Texts lines = test_support::global_log_lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "W zelvora_desktop_free::app::parts::job_application::interview_page::EditInterviewsContent|>|"
                         "Nothing was saved!"),
              2);

    // Once the job is stored, the same edit is saved without touching the form again.
    run_sql(
        "INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('not-saved', 'u1', 'X', "
        "'Y', '');");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 1)"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-05-01");
}

TEST_F(InterviewPages, a_save_with_a_failure_says_so_and_keeps_the_failed_interview_marked) {
    stored_interview("i1", "j1", "2024-03-01", {});
    stored_interview("i2", "j1", "2024-02-01", {});
    InterviewPage page(job_interviews_root, 2);
    ASSERT_EQ(page.forms().size(), 2U);
    // The first form names a contact that is not stored, so its interviewer fails; the second saves.
    page.click(page.add_interviewer(0));
    page.pick(0, 0, "ghost");
    page.set_date(1, "2024-02-02");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-danger", "Error saving Interview"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview WHERE interview_id = 'i2';"), "2024-02-02");

    // The failure was not forgotten: the next save tries it again, and only it.
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-danger", "Error saving Interview"));
    page.pick(0, 0, "c");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 2)"))
        << "the interview and its one interviewer, not the second interview again";
    EXPECT_EQ(active_links("i1"), "c");
}

TEST_F(InterviewPages, an_edit_made_while_the_save_waits_on_the_database_is_saved_next_time) {
    stored_interview("i1", "j1", "2024-03-01", {});
    InterviewPage page(job_interviews_root, 1);
    page.set_date(0, "2024-04-01");
    page.press_submit("Save");
    ASSERT_EQ(page.harness().workers().pending(), 1U) << "the save waits on the database";
    page.set_date(0, "2024-04-02");
    page.settle();
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 1)"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-04-01") << "what the save had read";

    page.save("Save");
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-04-02") << "the later edit stayed marked";
}

TEST_F(InterviewPages, an_interviewer_changed_from_a_to_b_does_not_come_back) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    {
        InterviewPage page(job_interviews_root, 1);
        ASSERT_EQ(page.picked(0), Texts{"a"});
        page.pick(0, 0, "b");
        page.save("Save");
        EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 3)"))
            << "the interview, B linked, A soft-deleted";
    }
    EXPECT_EQ(active_links("i1"), "b");
    InterviewPage reloaded(job_interviews_root, 1);
    EXPECT_EQ(reloaded.picked(0), Texts{"b"});
}

TEST_F(InterviewPages, quick_removals_each_drop_their_own_interviewer) {
    struct Case {
        const char* name;
        bool newest_answer_first;
    };
    for (const Case& c : {Case{"answers in order", false}, Case{"the newest queued work first", true}}) {
        SCOPED_TRACE(c.name);
        run_sql("DELETE FROM interviewer;");
        run_sql("DELETE FROM interview;");
        stored_interview("i1", "j1", "2024-03-01", {"a", "b", "c"});
        InterviewPage page(job_interviews_root, 1);
        ASSERT_EQ(page.picked(0), (Texts{"a", "b", "c"}));

        // Two rows removed before either answer came back, and a second click on a removal in flight.
        page.click(page.remove_button(0, 0));
        page.click(page.remove_button(0, 1));
        page.click(page.remove_button(0, 1));
        ASSERT_EQ(page.harness().workers().pending(), 1U) << "removals of one interview take turns";
        if (c.newest_answer_first)
            page.harness().workers().run_newest();
        page.settle();
        EXPECT_EQ(page.picked(0), Texts{"c"});
        EXPECT_EQ(active_links("i1"), "c");

        // The next save keeps them removed.
        page.set_date(0, "2024-03-02");
        page.save("Save");
        EXPECT_EQ(active_links("i1"), "c");
    }
}

TEST_F(InterviewPages, a_removal_and_a_save_of_one_interview_end_with_the_interviewer_gone_and_a_true_toast) {
    for (const auto& order : test_support::kSaveAndDeleteOrders) {
        SCOPED_TRACE(order.name);
        // The save writes the interviewer it still holds, or only the one left.
        const std::string saved = order.save_first ? "(Code: 3)" : "(Code: 2)";
        run_sql("DELETE FROM interviewer;");
        run_sql("DELETE FROM interview;");
        stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
        InterviewPage page(job_interviews_root, 1);
        page.set_date(0, "2024-03-02");
        if (order.save_first) {
            page.press_submit("Save");
            page.click(page.remove_button(0, 0));
        } else {
            page.click(page.remove_button(0, 0));
            page.press_submit("Save");
        }
        page.harness().settle_in_order(order.answers);
        EXPECT_EQ(page.picked(0), Texts{"b"});
        EXPECT_EQ(active_links("i1"), "b") << "a save of what the removal took away brings it back";
        EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved " + saved));
        EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-03-02");
    }
}

// A double click on a row whose removal waits (here for a save of its interview) removes that row alone, never
// the row that takes its place.
TEST_F(InterviewPages, a_second_click_on_a_removal_on_its_way_removes_nothing_more) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    InterviewPage page(job_interviews_root, 1);
    page.click(page.add_interviewer(0));
    page.pick(0, 1, "a");
    page.press_submit("Save");
    page.click(page.remove_button(0, 0));
    page.click(page.remove_button(0, 0));
    page.settle();
    EXPECT_EQ(page.picked(0), Texts{"a"});
    EXPECT_EQ(active_links("i1"), "a");
}

TEST_F(InterviewPages, two_rows_naming_one_contact_keep_its_link_until_the_last_of_them_goes) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    InterviewPage page(job_interviews_root, 1);
    page.click(page.add_interviewer(0));
    page.pick(0, 1, "a");
    ASSERT_EQ(page.picked(0), (Texts{"a", "a"}));

    page.click(page.remove_button(0, 1));
    page.settle();
    EXPECT_EQ(page.picked(0), Texts{"a"});
    EXPECT_EQ(active_links("i1"), "a") << "the row left still shows the contact";

    page.click(page.remove_button(0, 0));
    page.settle();
    EXPECT_EQ(page.picked(0), Texts{});
    EXPECT_EQ(active_links("i1"), "");
}

TEST_F(InterviewPages, an_interview_added_before_the_first_load_ends_stays_and_is_saved) {
    stored_interview("i1", "j1", "2024-03-01", {});
    InterviewPage page(job_interviews_root);
    page.press_submit("➕ Add Interview");
    page.set_date(0, "2024-06-01");
    page.settle();
    ASSERT_EQ(page.forms().size(), 2U);
    EXPECT_EQ(page.date_value(0), "2024-03-01");
    EXPECT_EQ(page.date_value(1), "2024-06-01");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 1)"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview ORDER BY 1;"), "2024-03-01;2024-06-01");
}

// The page opened anew while the left page saves a new interview shows it once the save has answered, before its
// own first load has read: a correction made then outlives that load's answer, marked for the next save.
TEST_F(InterviewPages, a_correction_made_after_saving_a_new_interview_outlives_a_slow_first_load) {
    InterviewPage page(job_interviews_root, 0);
    page.press_submit("➕ Add Interview");
    page.set_date(0, "2024-06-01");
    page.settle();
    page.press_submit("Save");
    page.harness().click("away");
    page.harness().click("back");
    auto& harness = page.harness();
    ASSERT_EQ(harness.workers().pending(), 1U) << "the first load waits for the save";
    harness.workers().run_oldest();
    harness.dispatcher().run_all();
    ASSERT_EQ(page.forms().size(), 1U) << "the save's answer reaches the page opened anew";
    page.set_date(0, "2024-07-01");
    page.settle();
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(page.date_value(0), "2024-07-01");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 1)"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-07-01");
}

// The interviews page of job j1 (see job_interviews_root) and the layout's toast of the writes of left pages.
ui::Node interviews_and_left_failures_root() {
    return ui::html::div()(ui::component(job_interviews_root), ui::component(app::common::LeftPageFailures));
}

// A save waiting for its turn when the page is reached for another job runs to its end, as the writes of a left page
// do: the other job's page shows none of its toasts, and a failure is told by the layout's toast.
TEST_F(InterviewPages, a_save_waiting_when_the_page_moved_to_another_job_runs_to_its_end) {
    struct Case {
        const char* date;
        const char* stored_dates;
        testing::Toast toast;
    };
    const Case cases[] = {
        {"2030-01-01", "2030-01-01;2024-03-02", kNoToast},
        {"1999-01-01", "2024-03-01;2024-03-02", shown("text-bg-danger", "Error saving Interview")},
    };
    refuse_dates_before_2000();
    for (const auto& [date, stored_dates, toast] : cases) {
        SCOPED_TRACE(date);
        SetUp();
        stored_interview("i1", "j1", "2024-03-01", {"a"});
        stored_interview("i2", "j2", "2024-03-02", {});
        InterviewPage page(interviews_and_left_failures_root, 1);
        page.set_date(0, date);
        // The save waits for the removal's turn; meanwhile the page is reached for the other job.
        page.click(page.remove_button(0, 0));
        page.press_submit("Save");
        page.harness().click("switch-job");
        page.harness().settle_in_order(WorkOrder::NewestFirst);
        ASSERT_EQ(page.date_value(0), "2024-03-02");
        EXPECT_EQ(page.toast(), toast);
        EXPECT_EQ(query("SELECT interview_date AS v FROM interview ORDER BY interview_id;"), stored_dates);
        EXPECT_EQ(active_links("i1"), "");
    }
    run_sql("DROP TRIGGER refuse_old_dates;");
}

TEST_F(InterviewPages, a_reload_forgets_the_unsaved_changes_of_the_other_job_and_runs_its_removals) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    stored_interview("i2", "j2", "2024-03-02", {"a", "b"});
    InterviewPage page(job_interviews_root, 1);
    page.set_date(0, "2030-01-01");
    page.click(page.remove_button(0, 0));
    page.harness().click("switch-job");
    // The removal's answer comes to a list of the other job, whose load waits for it.
    ASSERT_EQ(page.harness().workers().pending(), 1U);
    page.settle();
    ASSERT_EQ(page.date_value(0), "2024-03-02");
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(page.picked(0), (Texts{"a", "b"})) << "the other job's rows are untouched";

    page.save("Save");
    EXPECT_EQ(page.toast(), kNoToast) << "no change of this job to save";
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview ORDER BY interview_id;"), "2024-03-01;2024-03-02");
    EXPECT_EQ(active_links("i2"), "a;b");
    EXPECT_EQ(active_links("i1"), "b") << "the removal pressed ran to its end";
}

// The page opened anew reads the interviews once the removal pressed before leaving has run, whichever the database
// would answer first.
TEST_F(InterviewPages, an_interviewer_removed_before_leaving_is_gone_from_the_page_opened_anew) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    InterviewPage page(job_interviews_root, 1);
    page.click(page.remove_button(0, 0));
    page.harness().click("away");
    page.harness().click("back");
    page.harness().settle_in_order(WorkOrder::NewestFirst);
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(page.picked(0), Texts{"b"});
    EXPECT_EQ(active_links("i1"), "b");
}

// A load handed its turn by a left page's removal whose page is left before it resumes passes the turn on: the
// page opened next loads, and its save is written.
TEST_F(InterviewPages, a_page_left_while_its_load_was_handed_the_turn_leaves_the_turn_to_the_next) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    InterviewPage page(job_interviews_root, 1);
    auto& harness = page.harness();
    page.click(page.remove_button(0, 0));
    harness.click("away");
    harness.click("back");  // its load waits for the removal
    ASSERT_EQ(harness.workers().pending(), 1U);
    harness.workers().run_oldest();
    ASSERT_EQ(harness.dispatcher().pending(), 1U);
    harness.dispatcher().run_oldest();  // the removal ends, and hands the turn to the load
    ASSERT_EQ(harness.workers().pending(), 0U) << "the load has not resumed to read";
    harness.click("away");
    harness.click("back");
    page.settle();
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(page.picked(0), Texts{"b"});
    page.set_date(0, "2024-04-01");
    page.save("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 2)"));
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-04-01");
}

TEST_F(InterviewPages, one_interview_by_id_loads_saves_and_shows_the_caution_for_an_unknown_id) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    g_interview_id = "i1";
    {
        InterviewPage page(by_id_root, 1);
        ASSERT_EQ(page.forms().size(), 1U);
        EXPECT_EQ(page.date_value(0), "2024-03-01");
        EXPECT_EQ(page.picked(0), (Texts{"a", "b"}));
        page.save("Save Interview");
        EXPECT_EQ(page.toast(), kNoToast) << "nothing changed";
        page.fire(page.stage(0), "change", "panel");
        page.save("Save Interview");
        EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 3)"));
        EXPECT_EQ(query("SELECT stage AS v FROM interview;"), "panel");
    }
    g_interview_id = "nope";
    InterviewPage unknown(by_id_root, 1);
    unknown.settle();
    EXPECT_EQ(unknown.date_value(0), "") << "the placeholder stays";
    unknown.set_date(0, "2024-06-01");
    unknown.save("Save Interview");
    EXPECT_EQ(unknown.toast(), shown("text-bg-warning", "Nothing was updated. You may need to save the Job first."));
    EXPECT_EQ(query("SELECT CAST(COUNT(*) AS TEXT) AS v FROM interview;"), "1");
}

TEST_F(InterviewPages, an_interview_of_another_user_opened_by_id_is_neither_saved_nor_stripped) {
    run_sql(
        "INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j9', 'u9', 'Other', "
        "'Owner', '');");
    stored_interview("i9", "j9", "2024-03-01", {"a", "b"}, "u9");
    g_interview_id = "i9";
    InterviewPage page(by_id_root, 1);
    ASSERT_EQ(page.picked(0), (Texts{"a", "b"}));

    page.fire(page.stage(0), "change", "panel");
    page.save("Save Interview");
    EXPECT_EQ(page.toast(), shown("text-bg-danger", "Error saving Interview"));
    page.click(page.remove_button(0, 0));
    page.settle();
    EXPECT_EQ(page.picked(0), (Texts{"a", "b"})) << "a removal refused keeps its row";

    EXPECT_EQ(query("SELECT stage || ' ' || user_id AS v FROM interview WHERE interview_id = 'i9';"), "technical u9");
    EXPECT_EQ(active_links("i9"), "a;b");
}

}  // namespace
}  // namespace app::parts::job_application
