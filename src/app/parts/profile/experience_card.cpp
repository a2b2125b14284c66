/*
 * Draws one job as a card and sends each change straight to the working copy. The card finds its
 * entry by key on every drawing, and its handlers carry that key instead of a position or pointer,
 * so they still reach the right job after other cards come or go. Small tables pair labels and
 * input names with members of JobHistory, and one template writes both plain and optional fields.
 * The delete button works apart from the form's submit, through delete_row.
 */
#include "app/parts/profile/experience.hpp"

#include <optional>
#include <string_view>

#include "ui/html.hpp"

namespace app::parts::profile::experience {

namespace {

using namespace ui::html;

// An input for a field that is always present; required_text marks each of these as required.
struct TextInput {
    std::string_view label;
    std::string_view name;
    std::string JobHistory::*field;
};

constexpr TextInput kPlace[] = {
    {"Company", "company", &JobHistory::company},
    {"City", "city", &JobHistory::city},
    {"State", "state", &JobHistory::state},
};

// The counterpart for fields that may be absent. It needs its own type because a pointer to an
// optional string is a different type from a pointer to a string.
struct OptionalInput {
    std::string_view label;
    std::string_view name;
    std::optional<std::string> JobHistory::*field;
};

constexpr OptionalInput kMonths[] = {
    {"Initial Date (MM/YYYY)", "ini_date", &JobHistory::ini_date},
    {"End Date (MM/YYYY)", "end_date", &JobHistory::end_date},
};

constexpr OptionalInput kResponsibilities = {"Responsibilities", "responsibilities", &JobHistory::responsibilities};

// Field is deduced as a string or an optional string, and the assignment fits both. Clearing an
// optional input stores an empty text, not an absent one; the card shows the two alike.
template <typename Field>
ui::Handler write_to(const JobCardProps& props, Field JobHistory::*field) {
    // Everything is captured by value because the handler runs after the props and this call are
    // gone.
    return [entries = props.entries, key = props.key, field](const ui::Event& event) {
        entries.edit(key, [field, value = event.value](JobHistory& entry) { entry.*field = value; });
    };
}

// Returns the node so that a caller can add to it, as the job title does with its autofocus.
ui::Node required_text(const JobCardProps& props, const JobHistory& entry, const TextInput& input_of) {
    return input()
        .cls("form-control")
        .attr("name", std::string(input_of.name))
        .attr("type", "text")
        .attr("required", "")
        .value(entry.*input_of.field)
        .on_change(write_to(props, input_of.field));
}

}  // namespace

ui::Node job_card_detail(const JobCardProps& props) {
    qm_logger::log(qm_logger::kVerbose, JobRows::kTexts.module, "job_card",
                   [&] { return "Position: " + std::to_string(props.position) + "."; });
    (void)props.entries.entries.get();
    // The entry can be gone while its card is still being drawn. The card then shows an empty job
    // instead of following a null pointer, and copying the record means the pointer is not needed
    // later.
    const auto* found = props.entries.find(props.key);
    const JobHistory entry = found ? found->record : JobHistory{};
    // Becomes the id of the card's block and the start of the id inside it: position 2 gives "2"
    // and "2-responsibilities". The ids change when cards move, so nothing should be stored under
    // them.
    const auto position = std::to_string(props.position);

    auto place = div().cls("row mb-3");
    for (const auto& text : kPlace)
        place(div().cls("col-md-4")(label().cls("form-label required-label")(text.label),
                                    required_text(props, entry, text)));
    // An HTML month input takes and gives its value as year and month, such as "2021-03", whatever
    // order the label names. An absent date is shown as an empty input.
    auto months = div().cls("row mb-3");
    for (const auto& month : kMonths)
        months(div().cls("col-md-5")(label().cls("form-label")(month.label),
                                     input()
                                         .cls("form-control")
                                         .attr("name", std::string(month.name))
                                         .attr("type", "month")
                                         .value((entry.*month.field).value_or(""))
                                         .on_change(write_to(props, month.field))));

    // Kept out of kPlace because it stands in a row of its own and takes the focus.
    const TextInput title{"Job Title", "job_title", &JobHistory::job_title};
    return div()
        .cls("job-card")
        .id(position)(
            div().cls("row mb-12")(div().cls("col-md-12")(
                // "btn-secundary" is the product's class name as the stylesheet knows it.
                button()
                    .cls("btn btn-secundary float-end")
                    .attr("title", "Delete Job")
                    .attr("name", "delete")
                    // A plain button: as the form's first submit button, Enter in any field would "click" it.
                    .attr("type", "button")
                    .on_click([entries = props.entries, key = props.key](const ui::Event&) {
                        // A click that reaches the program after the card's delete ended, before the page lost the
                        // card, has nothing to delete: no working toast that no end would take away.
                        if (entries.find(key) == nullptr)
                            return;
                        // The toast goes up before the task starts, so that what the delete
                        // reports at its end comes after it. The task gets the entries and the
                        // key, not the record, which may be edited in the meantime.
                        show_working(entries.toast);
                        ui::spawn_lasting(delete_row<JobRows>(entries, key));
                    })("\U0001F5D1"))),
            div().cls("row mb-6")(div().cls("col-md-12")(label().cls("form-label required-label")(title.label),
                                                         required_text(props, entry, title).attr("autofocus", ""))),
            std::move(place), std::move(months),
            // "md-3" (not "mb-3") is the block's class as the product has always had it.
            div().cls("row md-3")(
                label().cls("form-label")(kResponsibilities.label),
                div().id(position + "-responsibilities")(textarea()
                                                             .attr("name", std::string(kResponsibilities.name))
                                                             .cls("form-control responsibility-group")
                                                             .attr("rows", "5")
                                                             .attr("placeholder", "Describe responsibility...")
                                                             .value(entry.responsibilities.value_or(""))
                                                             .on_change(write_to(props, kResponsibilities.field)))));
}

}  // namespace app::parts::profile::experience
