/*
 * Runs the work experience page: it loads the user's jobs into a working copy, draws a card for
 * each and handles the form's two buttons. Both buttons submit the same form, so a click first
 * notes its action in a signal, and the submit handler reads it, resets it and passes it to
 * submitted. Cards edit the working copy by job id, and a save writes the changed rows through
 * JobRows.
 */
#include "app/parts/profile/experience.hpp"

#include <cstdint>
#include <string_view>

#include "app/common/shared/ui_state.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace app::parts::profile::experience {

namespace {

using namespace ui::html;

constexpr std::string_view kModule = JobRows::kTexts.module;
constexpr std::string_view kFunction = "job_experience";

// What the pressed button asked the next submit to do.
enum Action : std::uint8_t { kAddJob = 0, kSave = 1, kNothing = 3 };

// What the load and the submit handler need, in one value that can be copied into them. The action
// signal lies beside the entries because the click and the submit are separate events.
struct ExperiencePage {
    std::string user_id;
    WorkingCopy<JobHistory> entries;
    ui::Signal<std::uint8_t> action;

    bool operator==(const ExperiencePage&) const = default;
};

ui::Task<bool> select_job_history(ExperiencePage page) {
    const auto turn = co_await app::common::area_turn(page.entries);
    auto entries = co_await ui::background(operations::select_job_history, page.user_id);
    if (!entries) {
        qm_logger::log(qm_logger::kError, kModule, kFunction, [&] {
            // "jos" is the product's wording.
            return "job_experience. Error retrieving list of jos for history. Error: " + entries.error().text();
        });
        co_return false;
    }
    // An empty list counts as success and leaves the working copy untouched.
    if (entries.value().empty()) {
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction,
                       [] { return std::string("job_experience, No Records in job list"); });
        co_return true;
    }
    // Moves the list out of the result, so entries must not be read after this.
    app::common::merge_loaded<JobRows>(page.entries, std::move(entries).value(), turn);
    co_return true;
}

// Adding changes the working copy and starts no save; kNothing matches neither branch, so such a
// submit does nothing.
void submitted(const ExperiencePage& page, std::uint8_t action) {
    if (action == kAddJob)
        page.entries.add(operations::new_job_history(page.user_id));
    else if (action == kSave)
        ui::spawn_lasting(save_changed_rows<JobRows>(page.entries));
}

}  // namespace

// The former key is ignored, since the upsert works from the entry itself.
base::Result<std::uint64_t> JobRows::write(const std::optional<std::string>&, const Record& entry) {
    return operations::upsert_job_history(entry);
}

// Deletes by the stored key it is given, not by the job id in the entry; the entry supplies the
// user.
base::Result<std::uint64_t> JobRows::remove(const std::string& stored, const Record& entry) {
    return operations::delete_job_history(entry.user_id, stored);
}

ui::Node JobExperienceContent() {
    const auto& user_id = ui::use_hook([] { return ui::consume_context<app::common::shared::UIState>().user_id; });
    // Every entry of the user belongs on the page.
    const auto entries = app::common::use_working_copy<JobHistory>(app::common::area_of(JobRows::kTable, user_id),
                                                                   [](const JobHistory&) { return true; });
    // Built once and kept by the hook, so an action set by a click is still there when the submit
    // arrives.
    const auto& page = ui::use_hook([&] {
        return ExperiencePage{user_id, entries, ui::Signal<std::uint8_t>(kNothing)};
    });
    (void)ui::use_resource<bool>(select_job_history, page);

    std::vector<ui::Node> cards;
    const auto& shown = page.entries.entries.get();
    // The job id is the card's identity and i its place: when the first of three cards goes, the
    // others move to 0 and 1 but keep their keys.
    for (std::size_t i = 0; i < shown.size(); ++i)
        cards.push_back(ui::component(job_card_detail, JobCardProps{page.entries, shown[i].key, i}).key(shown[i].key));

    return div()
        .cls("form-container body-main")
        .on_keydown([toast = page.entries.toast](const ui::Event&) { hide_toast(toast); })(
            form()
                .id("jobCardForm")
                .on_submit([page](const ui::Event&) {
                    // Read before the reset. After a Save the signal goes from 1 back to 3, so the
                    // same press cannot count for a later submit. The old toast is hidden before
                    // the action starts, so a toast of the new action is not the one removed.
                    const auto action = page.action.peek();
                    hide_toast(page.entries.toast);
                    page.action.set(kNothing);
                    submitted(page, action);
                })(div().cls("container")(std::move(cards)),
                   div().cls("text-center mb-4")(
                       div().cls("text-left mb-4")(
                           button()
                               .cls("btn btn-primary")
                               .attr("name", "add_job")
                               .on_click(set_action(page.action, kAddJob))("➕ Add Work Experience")),
                       button()
                           .cls("btn btn-primary w-100")
                           .attr("name", "submit")
                           .attr("type", "submit")
                           .on_click(set_action(page.action, kSave))("Save")),
                   ui::component(qm_toast::Toast, qm_toast::ToastProps{page.entries.toast})));
}

}  // namespace app::parts::profile::experience
