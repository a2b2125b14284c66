// The interviews of a job under seeded random edits, added interviews and interviewers, removals and saves, while
// the database answers in a random order.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "interview_pages.hpp"
#include "operations/interview_stages.hpp"
#include "routed_page.hpp"
#include "searched_list.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::job_application {
namespace {

using test_support::run_sql;
using testing::InterviewPage;
using testing::Texts;
using ui::testing::draw;

using testing::Contacts;
using testing::contacts_of;
using testing::StoredInterview;

// Job j1's interviews under a layout with a link away (the interview list) and one back to them.
ui::Node render(const app::common::shared::Route& at, int depth) {
    using namespace ui::html;
    namespace route = app::common::shared::route;
    if (depth == 0)
        return div()(ui::link(app::common::shared::Route{route::InterviewListHomeContainer{}}).id("away")("interviews"),
                     ui::link(app::common::shared::Route{route::JobInterviewsHomeContainer{"j1"}}).id("back")("j1"),
                     ui::outlet());
    if (depth > 1)
        return {};
    return testing::page_at(at);
}

class InterviewInterleaving : public testing::InterviewPages {
protected:
    static std::size_t stored_count() {
        return test_support::job_search_database()
            .fetch_all("SELECT interview_id FROM interview WHERE job_id = 'j1';")
            .value()
            .size();
    }
    // The dates of the stored interviews, sorted, each as a row of one cell.
    static std::vector<testing::Cells> stored_dates() {
        std::vector<testing::Cells> dates;
        for (const auto& row : test_support::job_search_database()
                                   .fetch_all("SELECT interview_date FROM interview ORDER BY interview_date;")
                                   .value())
            dates.push_back({row.get<std::string>("interview_date").value()});
        return dates;
    }
    // The id of the stored interview dated `date`, if any: every date the test writes is new, so it names one.
    static std::string stored_id(const std::string& date) {
        const auto row = test_support::job_search_database()
                             .fetch_optional("SELECT interview_id FROM interview WHERE interview_date = ?;", {date})
                             .value();
        return row ? row->get<std::string>("interview_id").value() : std::string();
    }

    void interleave(std::uint32_t seed);
};

// One seeded run. Each form's interview is named by its position (the list only grows) and, once stored, by its
// id, which the test learns from its date. Every edit writes a new date, so an interview differs from its stored
// row exactly while it has an edit to save; interviewer rows are added with a contact picked at once.
void InterviewInterleaving::interleave(std::uint32_t seed) {
    namespace stages = operations::interview_stages;
    std::mt19937 random(seed);
    int written = 0;
    const auto new_date = [&] { return testing::nth_new_date(++written); };
    // A date the database refuses: before 2000, where no other date is.
    const auto refused_date = [&] { return "1999-01-" + std::string(written % 2 == 0 ? "01" : "02"); };
    run_sql("DELETE FROM interviewer;");
    run_sql("DELETE FROM interview;");
    refuse_dates_before_2000();
    stored_interview("s1-" + std::to_string(seed), "j1", "2002-02-02", {"a"});
    stored_interview("s2-" + std::to_string(seed), "j1", "2001-01-01", {"b", "c"});
    std::vector<std::string> ids{"s1-" + std::to_string(seed), "s2-" + std::to_string(seed)};
    // Even seeds start while the first load runs: until it has answered, only saves and the page's work run.
    InterviewPage page(testing::routed_root<render>, {.initial_path = "/usr/job/interview/j1"});
    if (seed % 2 == 1) {
        page.settle();
        ASSERT_TRUE(page.loaded(2));
    }
    const auto learn_ids = [&] {
        for (std::size_t form = 0; form < ids.size(); ++form)
            if (ids[form].empty())
                ids[form] = stored_id(page.date_value(form));
    };
    // Each form as its stored row, in every field: what a page opened anew shows once settled.
    const auto expect_every_field_stored = [&] {
        EXPECT_EQ(stored_count(), ids.size());
        for (std::size_t form = 0; form < ids.size(); ++form) {
            SCOPED_TRACE("form " + std::to_string(form));
            const auto row = stored(ids[form]);
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(row->date, page.date_value(form));
            EXPECT_EQ(row->stage, page.chosen_stage(form));
            EXPECT_EQ(row->location, page.chosen_location(form));
            EXPECT_EQ(row->contacts, contacts_of(page.picked(form)));
        }
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        bool refused = false;  // a refused date was typed this round: a save may tell its failure
        for (std::size_t step = draw(random, 6) + 1; step > 0; --step) {
            const std::size_t form = draw(random, ids.size());
            const std::size_t choice = draw(random, 11);
            if (page.forms().size() < ids.size() && choice != 4 && choice != 10 && choice < 7) {
                page.harness().run_one_at_random(random);
                continue;
            }
            switch (choice) {
                case 0:
                    page.press_submit("➕ Add Interview");
                    ids.emplace_back();
                    page.set_date(ids.size() - 1, new_date());
                    break;
                case 1:
                    if (draw(random, 2) == 0)
                        page.fire(
                            page.stage(form), "change",
                            std::string(stages::kInterviewStages[draw(random, stages::kInterviewStages.size())].id));
                    if (draw(random, 2) == 0)
                        page.fire(
                            page.location(form), "change",
                            std::string(
                                stages::kInterviewLocations[draw(random, stages::kInterviewLocations.size())].id));
                    page.set_date(form, new_date());
                    break;
                case 5:
                    // Another contact in a row the form shows.
                    if (!page.picked(form).empty()) {
                        page.pick(form, draw(random, page.picked(form).size()),
                                  std::string(1, static_cast<char>('a' + draw(random, 3))));
                        page.set_date(form, new_date());
                    }
                    break;
                case 6:
                    if (!ids[form].empty() && draw(random, 3) == 0) {
                        page.set_date(form, refused_date());
                        refused = true;
                    }
                    break;
                case 2:
                    // Each event also runs the UI jobs waiting (a removal may end): the new row is the last one.
                    page.click(page.add_interviewer(form));
                    page.pick(form, page.picked(form).size() - 1,
                              std::string(1, static_cast<char>('a' + draw(random, 3))));
                    page.set_date(form, new_date());
                    break;
                case 3:
                    if (!page.picked(form).empty())
                        page.click(page.remove_button(form, draw(random, page.picked(form).size())));
                    break;
                case 4:
                    page.press_submit("Save");
                    break;
                case 10: {
                    // Leaving and returning while the left page's saves and removals may still run: what was
                    // not saved is gone, and the page opened anew shows every interview as stored once settled.
                    SCOPED_TRACE("opened anew");
                    if (draw(random, 2) == 0) {
                        // A save, then the interview list searched at once for job j1's: it shows the interviews
                        // as the saves pressed stored them.
                        SCOPED_TRACE("interview list");
                        page.press_submit("Save");
                        page.harness().click("away");
                        const auto rows = testing::searched_rows(page.harness(), random, "Acme", {1});
                        EXPECT_EQ(rows, stored_dates());
                        testing::expect_no_toast_but(page.harness(), "Error saving Interview");
                    } else {
                        page.harness().click("away");
                        page.harness().run_some_at_random(random);
                    }
                    page.harness().click("back");
                    page.harness().settle_at_random(random);
                    ids.clear();
                    for (std::size_t at = 0; at < page.forms().size(); ++at)
                        ids.push_back(stored_id(page.date_value(at)));
                    expect_every_field_stored();
                    if (HasFailure())
                        return;
                    break;
                }
                default:
                    page.harness().run_some_at_random(random);
            }
        }
        page.harness().settle_at_random(random);
        learn_ids();

        // 1. Settled: no stored interviewer that its form does not show (unless the form has an edit to save), and
        // no toast that still works or tells a failure other than a refused date's.
        ASSERT_EQ(page.forms().size(), ids.size());
        for (std::size_t form = 0; form < ids.size(); ++form) {
            if (ids[form].empty())
                continue;
            const Contacts on_form = contacts_of(page.picked(form));
            const StoredInterview row = stored(ids[form]).value();
            if (row.date != page.date_value(form))
                continue;  // an edit not saved yet, perhaps another contact in a row
            for (const auto& contact : row.contacts)
                EXPECT_TRUE(on_form.contains(contact)) << "form " << form << ": stored, not shown: " << contact;
        }
        const auto toast = page.toast();
        EXPECT_TRUE(toast.kind.empty() || toast.kind == "text-bg-success" ||
                    (refused && toast.kind == "text-bg-danger"))
            << toast;
        for (std::size_t form = 0; form < ids.size(); ++form)
            if (page.date_value(form) < "2000")
                page.set_date(form, new_date());
        page.harness().keydown("interviewForm", "a");

        // 2. A save then writes the interviews that differ from the table (each with its interviewers, and the
        // soft-delete of a stored one no longer shown), tells the rows written, and the two agree.
        std::uint64_t rows = 0;
        for (std::size_t form = 0; form < ids.size(); ++form) {
            const Texts picked = page.picked(form);
            if (ids[form].empty()) {
                rows += 1 + picked.size();
                continue;
            }
            const StoredInterview row = stored(ids[form]).value();
            if (row.date == page.date_value(form))
                continue;
            rows += 1 + picked.size();
            for (const auto& contact : row.contacts)
                rows += contacts_of(picked).contains(contact) ? 0 : 1;
        }
        page.press_submit("Save");
        page.harness().settle_at_random(random);
        learn_ids();
        if (rows > 0) {
            EXPECT_EQ(page.toast(),
                      shown("text-bg-success", "Interview successfuly saved (Code: " + std::to_string(rows) + ")"));
        } else
            EXPECT_EQ(page.toast(), kNoToast);
        expect_every_field_stored();
        if (HasFailure())
            return;
    }
}

TEST_F(InterviewInterleaving, random_edits_removals_and_saves_with_answers_in_any_order_end_as_the_page_shows) {
    ui::testing::run_seeds(1, 100, [&](std::uint32_t seed) { interleave(seed); });
}

}  // namespace
}  // namespace app::parts::job_application
