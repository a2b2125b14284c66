// One interview opened by its id under seeded random edits, saves and reloads, some typed before its load has answered,
// while the database answers in a random order.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "interview_pages.hpp"
#include "operations/interview_stages.hpp"
#include "ui/testing/seeds.hpp"

namespace app::parts::job_application {
namespace {

using testing::contacts_of;
using testing::InterviewPage;
using testing::StoredInterview;
using ui::testing::draw;

class InterviewByIdInterleaving : public testing::InterviewPages {
protected:
    void interleave(std::uint32_t seed);
};

// One seeded run: even seeds start while the load runs, every other odd one holds the page's batches for quick work.
// Every date typed is new, so the form differs from its stored row exactly while it has an edit to save.
void InterviewByIdInterleaving::interleave(std::uint32_t seed) {
    namespace stages = operations::interview_stages;
    std::mt19937 random(seed);
    int written = 0;
    const auto new_date = [&] { return testing::nth_new_date(++written); };
    refuse_dates_before_2000();
    const std::string id = "bi-" + std::to_string(seed);
    stored_interview(id, "j1", "2001-01-01", {"a", "b"});
    testing::g_interview_id = id;
    InterviewPage page(testing::by_id_root,
                       {.hold_batches_for_work = std::chrono::milliseconds(seed % 4 == 1 ? 16 : 0)});
    if (seed % 2 == 1)
        page.settle();
    // What the page shows once a held batch has gone (the hold's time is up).
    const auto show_held = [&] {
        while (page.harness().dispatcher().run_timer())
            page.harness().dispatcher().run_all();
    };
    const auto shown = [&] {
        show_held();
        return StoredInterview{page.date_value(0), page.chosen_stage(0), page.chosen_location(0),
                               contacts_of(page.picked(0))};
    };
    bool unsaved = false;  // typed since the last save pressed, or that save's date refused
    const auto edit = [&] {
        show_held();
        switch (draw(random, 3)) {
            case 0:
                page.fire(page.stage(0), "change",
                          std::string(stages::kInterviewStages[draw(random, stages::kInterviewStages.size())].id));
                break;
            case 1:
                if (!page.picked(0).empty())
                    page.pick(0, draw(random, page.picked(0).size()),
                              std::string(1, static_cast<char>('a' + draw(random, 3))));
                break;
            default:
                break;
        }
        page.set_date(0, draw(random, 5) == 0 ? "1999-01-01" : new_date());
        unsaved = true;
    };
    const auto save = [&] {
        unsaved = shown().date < "2000";
        page.press_submit("Save Interview");
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (std::size_t step = draw(random, 6) + 1; step > 0; --step) {
            show_held();
            switch (draw(random, 5)) {
                case 0:
                    edit();
                    break;
                case 1:
                    save();
                    break;
                case 2:
                    // An answer lands, and the user acts before the page's next batch shows what it changed.
                    if (page.harness().answer_one_unshown(random))
                        draw(random, 2) == 0 ? save() : edit();
                    break;
                case 3:
                    // An edit, and the page reloads before the batch showing it has gone: it gets the whole tree once.
                    edit();
                    page.harness().runtime().page_connected();
                    break;
                default:
                    page.harness().run_some_at_random(random);
            }
        }
        page.harness().settle_at_random(random);
        EXPECT_NE(page.toast().message, test_support::kWorkingToast);
        if (!unsaved) {
            EXPECT_EQ(shown(), stored(id)) << "every field as stored";
        }

        // A save then stores the interview as the page shows it, and no other.
        if (shown().date < "2000")
            page.set_date(0, new_date());
        const StoredInterview saved = shown();
        page.press_submit("Save Interview");
        page.harness().settle_at_random(random);
        unsaved = false;
        EXPECT_EQ(stored(id), saved);
        EXPECT_EQ(shown(), saved);
        EXPECT_EQ(query("SELECT CAST(COUNT(*) AS TEXT) AS v FROM interview WHERE interview_id NOT LIKE 'bi-%';"), "0");
        if (HasFailure())
            return;
    }
}

TEST_F(InterviewByIdInterleaving, random_edits_and_saves_from_before_the_load_end_as_the_page_shows) {
    ui::testing::run_seeds(1, 60, [&](std::uint32_t seed) { interleave(seed); });
}

}  // namespace
}  // namespace app::parts::job_application
