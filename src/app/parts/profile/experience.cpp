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

struct ExperiencePage {
    std::string user_id;
    EditedList<JobHistory> list;
    ui::Signal<std::uint8_t> action;

    bool operator==(const ExperiencePage&) const = default;
};

ui::Task<bool> select_job_history(ExperiencePage page) {
    auto entries = co_await ui::background(operations::select_job_history, page.user_id);
    if (!entries) {
        qm_logger::log(qm_logger::kError, kModule, kFunction, [&] {
            // "jos" is the product's wording.
            return "job_experience. Error retrieving list of jos for history. Error: " + entries.error().text();
        });
        co_return false;
    }
    if (entries.value().empty()) {
        qm_logger::log(qm_logger::kVerbose, kModule, kFunction,
                       [] { return std::string("job_experience, No Records in job list"); });
        co_return true;
    }
    show_loaded<JobRows>(page.list, std::move(entries).value());
    co_return true;
}

ui::Task<> save_job_history(ExperiencePage page, std::uint8_t action) {
    if (action == kAddJob) {
        page.list.rows.update(
            [&](std::vector<JobHistory>& rows) { rows.push_back(operations::new_job_history(page.user_id)); });
    } else if (action == kSave) {
        co_await save_changed_rows<JobRows>(page.list, page.user_id);
    }
}

}  // namespace

JobHistory JobRows::record(const Row& entry, const std::string& user_id) {
    auto record = entry;
    record.user_id = user_id;
    return record;
}

base::Result<std::uint64_t> JobRows::save(const Record& entry) {
    return operations::upsert_job_history(entry);
}

base::Result<std::uint64_t> JobRows::remove(const Row& entry) {
    return operations::delete_job_history(entry.user_id, entry.job_id);
}

ui::Node JobExperienceContent() {
    const auto& page = ui::use_hook([] {
        return ExperiencePage{ui::consume_context<app::common::shared::UIState>().user_id,
                              new_edited_list<JobHistory>(), ui::Signal<std::uint8_t>(kNothing)};
    });
    (void)ui::use_resource<bool>(select_job_history, page);

    std::vector<ui::Node> cards;
    const auto& entries = page.list.rows.get();
    for (std::size_t i = 0; i < entries.size(); ++i)
        cards.push_back(
            ui::component(job_card_detail, JobCardProps{page.list, entries[i].job_id, i}).key(entries[i].job_id));

    return div()
        .cls("form-container body-main")
        .on_keydown([toast = page.list.toast](const ui::Event&) { hide_toast(toast); })(
            form()
                .id("jobCardForm")
                .on_submit([page](const ui::Event&) {
                    const auto action = page.action.peek();
                    hide_toast(page.list.toast);
                    page.action.set(kNothing);
                    ui::spawn(save_job_history(page, action));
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
                   ui::component(qm_toast::Toast, qm_toast::ToastProps{page.list.toast})));
}

}  // namespace app::parts::profile::experience
