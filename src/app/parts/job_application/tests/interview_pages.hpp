#pragma once

// The interview pages under test: roots that show them, the page as a test drives it, and the fixture's data of
// the job-search database (user u1, contacts a, b and c, jobs j1 and j2).

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/parts/job_application/interview_page.hpp"
#include "app_databases.hpp"
#include "global_log.hpp"
#include "routed_page.hpp"
#include "seed_sql.hpp"
#include "shown_toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"

namespace app::parts::job_application::testing {

using Texts = std::vector<std::string>;

inline constexpr std::string_view kUser = "u1";

// The interviews of job "j1", or of "j2" once the element "switch-job" was clicked: a reload in the same page. The
// elements "away" and "back" leave the page and open it anew.
inline ui::Node job_interviews_root() {
    const auto job_id = ui::use_signal(std::string("j1"));
    const auto open = ui::use_signal(true);
    using namespace ui::html;
    return div()(button().id("switch-job").on_click([job_id](const ui::Event&) { job_id.set("j2"); })("switch"),
                 button().id("away").on_click([open](const ui::Event&) { open.set(false); })("away"),
                 button().id("back").on_click([open](const ui::Event&) { open.set(true); })("back"),
                 open.get() ? ui::component(EditInterviewsContent, EditInterviewsProps{job_id.get()}) : ui::Node{});
}

inline ui::Node unsaved_job_root() {
    return ui::html::div()(ui::component(EditInterviewsContent, EditInterviewsProps{"not-saved"}));
}

inline std::string g_interview_id;  // the by-id page's property, set before the page is made
inline ui::Node by_id_root() {
    return ui::html::div()(ui::component(EditInterviewContentById, EditInterviewByIdProps{g_interview_id}));
}

using Contacts = std::set<std::string>;

inline Contacts contacts_of(const Texts& picked) {
    return Contacts(picked.begin(), picked.end());
}

// The n-th date (n > 0) a random run writes: each one new and after 2100, so none is refused and a form with a
// date written since its save differs from its stored row.
inline std::string nth_new_date(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", 2100 + n / 336, 1 + n / 28 % 12, 1 + n % 28);
    return text;
}

// One stored interview.
struct StoredInterview {
    std::string date;
    std::string stage;
    std::string location;
    Contacts contacts;  // its active links
    bool operator==(const StoredInterview&) const = default;
};

using ui::testing::attribute_of;
using ui::testing::by_attribute;
using ui::testing::DomNode;
using ui::testing::Match;
using Toast = test_support::ShownToast;

// A page under test on the process's job-search database, with the signed-in user u1.
class InterviewPage {
public:
    // The page after its loads, showing `forms` interview forms with their contacts.
    explicit InterviewPage(ui::Node (*root)(), std::size_t forms) : InterviewPage(root) {
        harness_.settle();
        EXPECT_TRUE(loaded(forms));
    }
    // The page with its loads still waiting on the database (a routed root: at `options.initial_path`).
    explicit InterviewPage(ui::Node (*root)(), ui::testing::HarnessOptions options = {})
        : harness_(root, std::move(options)) {
        harness_.runtime().provide_root_context(testing::signed_in(std::string(kUser)));
        harness_.connect();
    }

    ui::testing::PageHarness& harness() { return harness_; }

    bool loaded(std::size_t count) const {
        if (forms().size() != count)
            return false;
        for (const DomNode* picker : harness_.all(is_picker))
            if (picker->children.size() < 2)
                return false;
        return true;
    }

    // Runs the page's work (its database work included) until nothing is left.
    void settle() { harness_.settle(); }

    // The interview forms, in page order: each in the page form's block "container mb-3".
    std::vector<const DomNode*> forms() const {
        return harness_.all([](const DomNode& n) {
            return n.tag == "div" && attribute_of(n, "class") == "form-container mt-4" && n.parent &&
                   attribute_of(*n.parent, "class") == "container mb-3";
        });
    }
    const DomNode& in_form(std::size_t form, const Match& wanted, std::size_t nth = 0) const {
        return *ui::testing::all_within(*forms().at(form), wanted).at(nth);
    }
    const DomNode& date(std::size_t form) const { return in_form(form, by_attribute("type", "date")); }
    std::string date_value(std::size_t form) const { return ui::testing::property_of(date(form), "value"); }
    const DomNode& stage(std::size_t form) const { return in_form(form, by_attribute("id", "stage")); }
    std::string chosen_stage(std::size_t form) const { return ui::testing::chosen_value(stage(form)); }
    const DomNode& location(std::size_t form) const { return in_form(form, by_attribute("id", "location")); }
    std::string chosen_location(std::size_t form) const { return ui::testing::chosen_value(location(form)); }
    const DomNode& picker(std::size_t form, std::size_t row) const { return in_form(form, is_picker, row); }
    const DomNode& remove_button(std::size_t form, std::size_t row) const {
        return in_form(form, by_attribute("name", "delete"), row);
    }
    const DomNode& add_interviewer(std::size_t form) const {
        return in_form(form, ui::testing::by_text("button", "➕ Add Interviewer"));
    }
    const DomNode& button(std::string_view text) const { return harness_.button(text); }
    // The contact ids the pickers of a form show, in row order.
    Texts picked(std::size_t form) const {
        Texts ids;
        for (const DomNode* p : ui::testing::all_within(*forms().at(form), is_picker))
            ids.push_back(ui::testing::chosen_value(*p));
        return ids;
    }
    Toast toast() const { return test_support::shown_toast(harness_); }

    void fire(const DomNode& target, const std::string& name, const std::string& value = {}) {
        harness_.fire(target, name, value);
    }
    void click(const DomNode& target) { harness_.click(target); }
    // A submit button: its click, then the form's submit (the browser's validation passed).
    void press_submit(std::string_view text) { harness_.press(button(text)); }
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
    static bool is_picker(const DomNode& n) { return attribute_of(n, "class") == "form-select mb-3"; }

    ui::testing::PageHarness harness_;
};

class InterviewPages : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::global_log_lines();
        // One database for the whole test binary: each test starts from the same rows.
        test_support::run_sql("DELETE FROM interviewer;");
        test_support::run_sql("DELETE FROM interview;");
        test_support::run_sql("DELETE FROM contact WHERE contact_id IN ('a', 'b', 'c');");
        test_support::run_sql("DELETE FROM job_application WHERE job_id IN ('j1', 'j2');");
        test_support::run_sql(
            "INSERT INTO contact (contact_id, user_id, contact_name, contact_company) VALUES ('a', 'u1', 'Ann', "
            "'Acme'), ('b', 'u1', 'Bob', ''), ('c', 'u1', 'Cy', 'Beta');");
        test_support::run_sql(
            "INSERT INTO job_application (job_id, user_id, company, title, job_link) VALUES ('j1', 'u1', 'Acme', "
            "'Engineer', ''), ('j2', 'u1', 'Beta', 'Tester', '');");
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
        test_support::run_sql(
            "INSERT INTO interview (interview_id, user_id, job_id, stage, location, interview_date) VALUES ('" +
            std::string(id) + "', '" + std::string(user) + "', '" + std::string(job_id) +
            "', 'technical', 'remotevideo', '" + std::string(date) + "');");
        for (const auto& link : links)
            test_support::run_sql("INSERT INTO interviewer (interview_id, interviewer_id) VALUES ('" + std::string(id) +
                                  "', '" + link + "');");
    }
    // The database refuses an interview's update to a date before 2000 (a trigger, as a full disk would).
    static void refuse_dates_before_2000() {
        test_support::run_sql("DROP TRIGGER IF EXISTS refuse_old_dates;");
        test_support::run_sql(
            "CREATE TRIGGER refuse_old_dates BEFORE UPDATE ON interview WHEN NEW.interview_date < '2000' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    static std::optional<StoredInterview> stored(const std::string& interview_id) {
        const auto& db = test_support::job_search_database();
        const auto row =
            db.fetch_optional("SELECT interview_date, stage, location FROM interview WHERE interview_id = ?;",
                              {interview_id})
                .value();
        if (!row)
            return std::nullopt;
        StoredInterview out{row->get<std::string>("interview_date").value(),
                            row->get<std::string>("stage").value(),
                            row->get<std::string>("location").value(),
                            {}};
        for (const auto& link : db.fetch_all("SELECT interviewer_id FROM interviewer WHERE interview_id = ? AND "
                                             "delete_timestamp IS NULL;",
                                             {interview_id})
                                    .value())
            out.contacts.insert(link.get<std::string>("interviewer_id").value());
        return out;
    }
    static Toast shown(const char* kind, std::string message) { return {kind, std::move(message)}; }
    static inline const Toast kNoToast{};
};

}  // namespace app::parts::job_application::testing
