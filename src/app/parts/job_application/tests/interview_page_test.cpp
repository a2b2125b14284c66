#include "app/parts/job_application/interview_page.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/common/shared/ui_state.hpp"
#include "app_databases.hpp"
#include "global_log.hpp"
#include "page_queries.hpp"
#include "routed_page.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"

namespace app::parts::job_application {
namespace {

using testing::attr_of;
using testing::DomNode;
using testing::text_of;
using Texts = std::vector<std::string>;

constexpr std::string_view kUser = "u1";

// The interviews of job "j1", or of "j2" once the element "switch-job" was clicked: a reload in the same page.
ui::Node job_interviews_root() {
    const auto job_id = ui::use_signal(std::string("j1"));
    using namespace ui::html;
    return div()(button().id("switch-job").on_click([job_id](const ui::Event&) { job_id.set("j2"); })("switch"),
                 ui::component(EditInterviewsContent, EditInterviewsProps{job_id.get()}));
}

ui::Node unsaved_job_root() {
    return ui::html::div()(ui::component(EditInterviewsContent, EditInterviewsProps{"not-saved"}));
}

std::string g_interview_id;  // the by-id page's property, set before the page is made
ui::Node by_id_root() {
    return ui::html::div()(ui::component(EditInterviewContentById, EditInterviewByIdProps{g_interview_id}));
}

bool has_class(const DomNode& node, std::string_view name) {
    const std::string classes = " " + attr_of(node, "class") + " ";
    return classes.find(" " + std::string(name) + " ") != std::string::npos;
}

void collect(const DomNode& node, const std::function<bool(const DomNode&)>& wanted, std::vector<const DomNode*>& out) {
    if (!node.tag.empty() && node.tag != "#" && wanted(node))
        out.push_back(&node);
    for (const DomNode* child : node.children)
        collect(*child, wanted, out);
}

// A page under test on the process's job-search database, with the signed-in user u1.
class InterviewPage {
public:
    // The page after its loads, showing `forms` interview forms with their contacts.
    explicit InterviewPage(ui::Node (*root)(), std::size_t forms) : InterviewPage(root) {
        harness_.settle();
        EXPECT_TRUE(loaded(forms));
    }
    // The page with its loads still waiting on the database.
    explicit InterviewPage(ui::Node (*root)()) : harness_(root) {
        harness_.runtime.provide_root_context(testing::signed_in(std::string(kUser)));
        harness_.connect();
    }

    ui::testing::PageHarness& harness() { return harness_; }

    bool loaded(std::size_t count) const {
        if (forms().size() != count)
            return false;
        for (const DomNode* picker : all(is_picker))
            if (picker->children.size() < 2)
                return false;
        return true;
    }

    // Runs the page's work (its database work included) until nothing is left.
    void settle() { harness_.settle(); }

    std::vector<const DomNode*> all(const std::function<bool(const DomNode&)>& wanted) const {
        return testing::all(harness_, wanted);
    }
    // The interview forms, in page order: each in the page form's block "container mb-3".
    std::vector<const DomNode*> forms() const {
        return all([](const DomNode& n) {
            return n.tag == "div" && attr_of(n, "class") == "form-container mt-4" && n.parent &&
                   attr_of(*n.parent, "class") == "container mb-3";
        });
    }
    const DomNode& in_form(std::size_t form, const std::function<bool(const DomNode&)>& wanted,
                           std::size_t nth = 0) const {
        std::vector<const DomNode*> found;
        collect(*forms().at(form), wanted, found);
        return *found.at(nth);
    }
    const DomNode& date(std::size_t form) const {
        return in_form(form, [](const DomNode& n) { return attr_of(n, "type") == "date"; });
    }
    std::string date_value(std::size_t form) const {
        const auto& props = date(form).props;
        const auto value = props.find("value");
        return value == props.end() ? std::string() : value->second;
    }
    const DomNode& stage(std::size_t form) const {
        return in_form(form, [](const DomNode& n) { return attr_of(n, "id") == "stage"; });
    }
    const DomNode& picker(std::size_t form, std::size_t row) const { return in_form(form, is_picker, row); }
    const DomNode& remove_button(std::size_t form, std::size_t row) const {
        return in_form(
            form, [](const DomNode& n) { return attr_of(n, "name") == "delete"; }, row);
    }
    const DomNode& add_interviewer(std::size_t form) const {
        return in_form(form, [](const DomNode& n) { return n.tag == "button" && text_of(n) == "➕ Add Interviewer"; });
    }
    const DomNode& button(std::string_view text) const {
        return *all([&](const DomNode& n) { return n.tag == "button" && text_of(n) == text; }).at(0);
    }
    // The contact ids the pickers of a form show, in row order.
    Texts picked(std::size_t form) const {
        Texts ids;
        std::vector<const DomNode*> pickers;
        collect(*forms().at(form), is_picker, pickers);
        for (const DomNode* p : pickers)
            ids.push_back(selected_value(*p));
        return ids;
    }
    // The toast's kind class and message, or nothing while none shows.
    std::optional<std::pair<std::string, std::string>> toast() const {
        const auto toasts = all([](const DomNode& n) { return has_class(n, "toast"); });
        if (toasts.empty())
            return std::nullopt;
        const std::string message = text_of(*all([](const DomNode& n) { return has_class(n, "toast-body"); }).at(0));
        for (const char* kind : {"text-bg-success", "text-bg-danger", "text-bg-warning", "text-bg-primary"})
            if (has_class(*toasts[0], kind))
                return std::pair<std::string, std::string>(kind, message);
        return std::pair<std::string, std::string>("", message);
    }

    // An event at an element and at its listening ancestors, as the page script sends it.
    void fire(const DomNode& target, const std::string& name, const std::string& value = {}) {
        std::vector<const DomNode*> listening;
        for (const DomNode* node = &target; node; node = node->parent)
            for (const auto& listener : node->listeners)
                if (listener == name)
                    listening.push_back(node);
        for (const DomNode* node : listening)
            testing::fire(harness_, node, name, value);
    }
    void click(const DomNode& target) { fire(target, "click"); }
    // A submit button: its click, then the form's submit (the browser's validation passed).
    void press_submit(std::string_view text) {
        const DomNode* form = &button(text);
        click(*form);
        while (form->tag != "form")
            form = form->parent;
        fire(*form, "submit");
    }
    // Runs the queued database work one job at a time, the newest or the oldest first, with what each posts back.
    void answer(bool newest_first) {
        while (harness_.workers.pending() > 0) {
            if (newest_first)
                harness_.workers.run_newest();
            else
                harness_.workers.run_oldest();
            harness_.dispatcher.run_all();
        }
        settle();
    }
    // Presses a save button and runs the page's work until the save has ended.
    void save(std::string_view text) {
        press_submit(text);
        settle();
    }
    void set_date(std::size_t form, const std::string& value) { fire(date(form), "change", value); }
    void pick(std::size_t form, std::size_t row, const std::string& contact_id) {
        fire(picker(form, row), "change", contact_id);
    }

private:
    static bool is_picker(const DomNode& n) { return attr_of(n, "class") == "form-select mb-3"; }
    static std::string selected_value(const DomNode& select) {
        for (const DomNode* option : select.children) {
            const auto selected = option->props.find("selected");
            if (selected != option->props.end() && selected->second == "true")
                return attr_of(*option, "value");
        }
        return {};
    }

    ui::testing::PageHarness harness_;
};

class InterviewPages : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::global_log_lines();
        run("INSERT INTO contact (contact_id, user_id, contact_name, contact_company) VALUES ('a', 'u1', 'Ann', "
            "'Acme'), ('b', 'u1', 'Bob', ''), ('c', 'u1', 'Cy', 'Beta');");
        run("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j1', 'u1', 'Acme', "
            "'Engineer', ''), ('j2', 'u1', 'Beta', 'Tester', '');");
    }
    static void run(std::string_view sql) {
        auto done = test_support::job_search_database().execute(sql);
        ASSERT_TRUE(done.has_value()) << done.error().text();
    }
    static std::string query(std::string_view sql) {
        std::string out;
        for (const auto& row : test_support::job_search_database().fetch_all(sql).value()) {
            if (!out.empty())
                out += ";";
            out += row.get<std::string>("v").value();
        }
        return out;
    }
    static std::string active_links(std::string_view interview_id) {
        return query("SELECT interviewer_id AS v FROM interviewer WHERE interview_id = '" + std::string(interview_id) +
                     "' AND delete_timestamp IS NULL ORDER BY 1;");
    }
    static void stored_interview(std::string_view id, std::string_view job_id, std::string_view date,
                                 const Texts& links, std::string_view user = kUser) {
        run("INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES ('" +
            std::string(id) + "', '" + std::string(user) + "', '" + std::string(job_id) +
            "', 'technical', 'remotevideo', '" + std::string(date) + "');");
        for (const auto& link : links)
            run("INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('" + std::string(id) + "', '" + link +
                "');");
    }
    using Toast = std::optional<std::pair<std::string, std::string>>;
    static constexpr const char* kWorking = "Please wait while your request is processed...";
    static Toast shown(const char* kind, std::string message) {
        return std::pair<std::string, std::string>(kind, std::move(message));
    }
};

TEST_F(InterviewPages, buttons_inside_the_form_that_must_not_submit_it_are_plain_buttons) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    InterviewPage page(job_interviews_root, 1);
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(attr_of(page.remove_button(0, 0), "type"), "button");
    EXPECT_EQ(attr_of(page.button("➕ Add Interviewer"), "type"), "button");
    EXPECT_EQ(attr_of(page.button("➕ Add Interview"), "type"), "") << "it submits, so the dates are checked first";
    EXPECT_EQ(attr_of(page.button("Save"), "type"), "submit");
    EXPECT_EQ(page.picked(0), Texts{"a"});
    EXPECT_EQ(attr_of(page.stage(0), "name"), "statege");
}

TEST_F(InterviewPages, several_interviews_are_added_and_saved_together) {
    InterviewPage page(job_interviews_root, 0);
    page.press_submit("➕ Add Interview");
    page.press_submit("➕ Add Interview");
    ASSERT_EQ(page.forms().size(), 2U);
    EXPECT_EQ(page.toast(), std::nullopt) << "adding writes nothing and shows nothing";
    EXPECT_EQ(query("SELECT CAST(COUNT(*) AS TEXT) AS v FROM interview;"), "0");

    page.set_date(0, "2024-05-01");
    page.fire(page.stage(0), "change", "panel");
    page.set_date(1, "2024-05-02");
    page.click(page.add_interviewer(1));
    page.pick(1, 0, "b");
    page.press_submit("Save");
    EXPECT_EQ(page.toast(), shown("text-bg-primary", kWorking));
    page.settle();
    EXPECT_EQ(page.toast(), shown("text-bg-success", "Interview successfuly saved (Code: 3)"));
    EXPECT_EQ(query("SELECT stage || ' ' || interview_date AS v FROM interview ORDER BY interview_date;"),
              "panel 2024-05-01;initialscreen 2024-05-02");

    // Nothing changed since: no toast, no write.
    page.save("Save");
    EXPECT_EQ(page.toast(), std::nullopt);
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
    run("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('not-saved', 'u1', 'X', "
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
    ASSERT_EQ(page.harness().workers.pending(), 1U) << "the save waits on the database";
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
        run("DELETE FROM interviewer;");
        run("DELETE FROM interview;");
        stored_interview("i1", "j1", "2024-03-01", {"a", "b", "c"});
        InterviewPage page(job_interviews_root, 1);
        ASSERT_EQ(page.picked(0), (Texts{"a", "b", "c"}));

        // Two rows removed before either answer came back, and a second click on a removal in flight.
        page.click(page.remove_button(0, 0));
        page.click(page.remove_button(0, 1));
        page.click(page.remove_button(0, 1));
        ASSERT_EQ(page.harness().workers.pending(), 1U) << "removals of one interview take turns";
        if (c.newest_answer_first)
            page.harness().workers.run_newest();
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
    struct Order {
        const char* name;
        bool save_first;
        bool newest_answer_first;
        const char* toast;  // the save's: it writes the interviewer it still holds, or only the one left
    };
    for (const Order& order : {Order{"save, remove; answers in order", true, false, "(Code: 3)"},
                               Order{"save, remove; newest work first", true, true, "(Code: 3)"},
                               Order{"remove, save; answers in order", false, false, "(Code: 2)"},
                               Order{"remove, save; newest work first", false, true, "(Code: 2)"}}) {
        SCOPED_TRACE(order.name);
        run("DELETE FROM interviewer;");
        run("DELETE FROM interview;");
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
        page.answer(order.newest_answer_first);
        EXPECT_EQ(page.picked(0), Texts{"b"});
        EXPECT_EQ(active_links("i1"), "b") << "a save of what the removal took away brings it back";
        EXPECT_EQ(page.toast(), shown("text-bg-success", std::string("Interview successfuly saved ") + order.toast));
        EXPECT_EQ(query("SELECT interview_date AS v FROM interview;"), "2024-03-02");
    }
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

TEST_F(InterviewPages, a_save_that_found_none_of_its_interviews_takes_its_working_toast_away) {
    stored_interview("i1", "j1", "2024-03-01", {"a"});
    stored_interview("i2", "j2", "2024-03-02", {});
    InterviewPage page(job_interviews_root, 1);
    page.set_date(0, "2030-01-01");
    // The save waits for the removal's turn; meanwhile the page is reached for the other job.
    page.click(page.remove_button(0, 0));
    page.press_submit("Save");
    page.click(*page.all([](const DomNode& n) { return attr_of(n, "id") == "switch-job"; }).at(0));
    EXPECT_EQ(page.toast(), shown("text-bg-primary", kWorking));
    page.answer(true);  // the reload first
    ASSERT_EQ(page.date_value(0), "2024-03-02");
    EXPECT_EQ(page.toast(), std::nullopt) << "nothing was written, so nothing is told";
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview ORDER BY interview_id;"), "2024-03-01;2024-03-02");
}

TEST_F(InterviewPages, a_reload_forgets_the_changes_and_removals_of_the_other_job) {
    stored_interview("i1", "j1", "2024-03-01", {"a", "b"});
    stored_interview("i2", "j2", "2024-03-02", {"a", "b"});
    InterviewPage page(job_interviews_root, 1);
    page.set_date(0, "2030-01-01");
    page.click(page.remove_button(0, 0));
    page.click(*page.all([](const DomNode& n) { return attr_of(n, "id") == "switch-job"; }).at(0));
    // The reload runs to its end first; the removal's answer comes after it, to a list of the other job.
    auto& harness = page.harness();
    ASSERT_EQ(harness.workers.pending(), 2U);
    while (harness.workers.pending() > 1) {
        harness.workers.run_newest();
        harness.dispatcher.run_all();
    }
    page.settle();
    ASSERT_EQ(page.date_value(0), "2024-03-02");
    ASSERT_EQ(page.forms().size(), 1U);
    EXPECT_EQ(page.picked(0), (Texts{"a", "b"})) << "the other job's rows are untouched";

    page.save("Save");
    EXPECT_EQ(page.toast(), std::nullopt) << "no change of this job to save";
    EXPECT_EQ(query("SELECT interview_date AS v FROM interview ORDER BY interview_id;"), "2024-03-01;2024-03-02");
    EXPECT_EQ(active_links("i2"), "a;b");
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
        EXPECT_EQ(page.toast(), std::nullopt) << "nothing changed";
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
    run("INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j9', 'u9', 'Other', "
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
