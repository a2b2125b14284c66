// The form of a stored job, with its status history, under seeded random edits, key presses and saves, while the
// database answers in a random order.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/parts/job_application/application_status.hpp"
#include "job_pages.hpp"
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

Texts status_history(const std::string& job_id) {
    Texts statuses;
    for (const auto& row :
         db().fetch_all("SELECT status FROM job_status WHERE job_id = ? ORDER BY status_timestamp;", {job_id}).value())
        statuses.push_back(row.get<std::string>("status").value());
    return statuses;
}

class JobFormInterleaving : public testing::JobForm {
protected:
    void interleave(std::uint32_t seed);
};

// One seeded run. Saves of one job are written in the order pressed, each with what the form held at its press:
// the test keeps the status history that order gives, and the toast of the last save pressed.
void JobFormInterleaving::interleave(std::uint32_t seed) {
    std::mt19937 random(seed);
    int written = 0;
    const auto new_text = [&] { return "text " + std::to_string(++written); };
    const std::string job_id = "jf-" + std::to_string(seed);
    testing::store_job("jf-user", job_id, "Acme", "Posting");
    auto page = testing::open("/usr/job/job_application/" + job_id, "jf-user");
    const FormPage form{*page};
    Texts history{"applied"};
    // The save pressed last, and whether a key press came after it (the toast may then be gone).
    std::optional<Fields> last_saved;
    std::string last_toast;
    bool key_after_save = false;
    const auto press_save = [&] {
        last_saved = shown(form);
        const bool new_status = last_saved->status != history.back();
        if (new_status)
            history.push_back(last_saved->status);
        last_toast = "Job Application successfuly saved (Code:" + std::to_string(new_status ? 3 : 2) + ")";
        key_after_save = false;
        form.start("Save Job");
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        last_saved.reset();
        for (std::size_t step = draw(random, 8) + 1; step > 0; --step) {
            switch (draw(random, 7)) {
                case 0:
                    form.change("Company", new_text());
                    break;
                case 1:
                    form.change("Title", new_text());
                    break;
                case 2:
                    form.change("Job Description", new_text());
                    break;
                case 3:
                    form.change(
                        "Status",
                        std::string(status_id(kApplicationStatuses[draw(random, kApplicationStatuses.size())])));
                    break;
                case 4:
                    press_save();
                    break;
                case 5:
                    page->keydown("JobApplicationForm", "a");
                    key_after_save = true;
                    break;
                default:
                    for (std::size_t run = draw(random, 4) + 1; run > 0; --run)
                        page->run_one_at_random(random);
            }
        }
        page->settle_at_random(random);

        // 1. Settled: the tables hold what the last save pressed held, the history has the statuses of the saves
        // in the order pressed, and the toast tells that last save (unless a key press put it away).
        EXPECT_NE(form.toast(), kWorkingToast);
        if (last_saved) {
            EXPECT_EQ(stored(job_id), *last_saved);
            if (!key_after_save || !form.toast().empty()) {
                EXPECT_EQ(form.toast(), last_toast);
            }
        }
        EXPECT_EQ(status_history(job_id), history);

        // 2. A save then stores what the form shows.
        press_save();
        page->settle_at_random(random);
        EXPECT_EQ(form.toast(), last_toast);
        EXPECT_EQ(stored(job_id), shown(form));
        EXPECT_EQ(status_history(job_id), history);
        if (HasFailure())
            return;
    }
}

TEST_F(JobFormInterleaving, random_edits_and_saves_with_answers_in_any_order_end_as_the_form_shows) {
    ui::testing::run_seeds(1, 100, [&](std::uint32_t seed) { interleave(seed); });
}

}  // namespace
}  // namespace app::parts::job_application
