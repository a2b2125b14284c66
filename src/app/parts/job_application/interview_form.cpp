/*
 * Renders the form of one interview and carries its edits back into the page's working copy.
 * Handlers hold the entry's key and look the entry up again when they run, because a render's
 * references may be stale by then. Field changes and added rows touch only the working copy, while
 * removing an interviewer can also delete a stored link, so it waits for the area's turn first.
 * The contacts are read separately into one option list that the page passes down to its forms.
 */
#include "app/parts/job_application/interview_form.hpp"

#include <algorithm>

#include "app/common/entry_writes.hpp"
#include "app/common/shared/ui_state.hpp"
#include "operations/interview_op.hpp"
#include "operations/interview_stages.hpp"
#include "qm_logger/logger.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"
#include "utils/diagnostic_form.hpp"

namespace app::parts::job_application {
namespace {

// The same text as in interview_page.cpp, so the log entries of both files carry one module name.
constexpr std::string_view kModule = "zelvora_desktop_free::app::parts::job_application::interview_page";

namespace stages = operations::interview_stages;

// Builds one option per choice in the order of the array and marks the one whose id equals the
// stored text. A stored value that matches no id leaves every option unmarked. N is deduced, so
// stages and locations can have different lengths.
template <typename Value, std::size_t N>
std::vector<ui::Node> choice_options(const std::array<stages::Choice<Value>, N>& choices, const std::string& stored) {
    using namespace ui::html;
    std::vector<ui::Node> options;
    for (const auto& choice : choices)
        options.push_back(option()
                              .attr("value", std::string(choice.id))
                              .selected(choice.id == stored)(std::string(choice.display_text)));
    return options;
}

// Holds the entry's key instead of the interview itself, so the rows are read from the working
// copy at each render.
struct InterviewerRowsProps {
    InterviewCopy interviews;
    std::string key;
    ui::OptionList contacts;
    std::size_t position = 0;  // the form's place on the page, for the log
    bool operator==(const InterviewerRowsProps&) const = default;
};

// Renders one picker and one delete button per interviewer row. An entry that is gone, or one that
// has no interviewer list yet, renders nothing.
ui::Node AddEditInterviewer(const InterviewerRowsProps& props) {
    using namespace ui::html;
    (void)props.interviews.entries.get();
    const auto* entry = props.interviews.find(props.key);
    if (entry == nullptr || !entry->record.interviewer)
        return {};
    const Interview& interview = entry->record;
    std::vector<ui::Node> rows;
    for (std::size_t row = 0; row < interview.interviewer->size(); ++row) {
        // A reference into the entry, good for this render only. The click handler below captures
        // it by value and so keeps its own copy of the id, which is what remove_interviewer later
        // compares with the row.
        const std::string& contact = (*interview.interviewer)[row];
        qm_logger::log(qm_logger::kVerbose, kModule, "AddEditInterviewer", [&] {
            return "Interview " + std::to_string(props.position) + ". Interviwer " +  // sic
                   std::to_string(row) + " = '" + utils::diagnostic_form::quoted(contact) + "'";
        });
        // The select's own value too: a row element that moved to another entry shows that entry, not the
        // choice the user made in it before.
        auto picker = select()
                          .cls("form-select mb-3")
                          .attr("required", "true")
                          .options(props.contacts)
                          .value(shown_choice(props.contacts, contact))
                          .on_change([props, row](const ui::Event& e) {
                              // The list may have shrunk since this handler was made. A change for
                              // a row that no longer exists ends here, before edit is called.
                              const auto* now = props.interviews.find(props.key);
                              if (now == nullptr || !now->record.interviewer || row >= now->record.interviewer->size())
                                  return;
                              props.interviews.edit(props.key, [row, value = e.value](Interview& edited) {
                                  interview_edits::pick_interviewer(edited, row, value);
                              });
                          });
        // A plain button: inside the page's form, Enter in a field must not "click" it.
        auto remove = button()
                          .cls("btn btn-secundary float-end")  // sic: the class as shipped
                          .attr("title", "Delete Interviews")
                          .attr("name", "delete")
                          .attr("type", "button")
                          .on_click([props, contact, row](const ui::Event&) {
                              ui::spawn_lasting(remove_interviewer(props.interviews, props.key, contact, row));
                          })("🗑");
        // Keyed by the contact (and its earlier repeats): when a row goes, the rows after it keep their elements,
        // so a click already on its way still reaches the row the user meant.
        const auto repeats = std::count(interview.interviewer->begin(),
                                        interview.interviewer->begin() + static_cast<std::ptrdiff_t>(row), contact);
        // Rows A, B, A get the keys A#0, B#0 and A#1; dropping B leaves A#0 and A#1 as they were.
        // The count of earlier repeats keeps the keys distinct when two rows name the same
        // contact.
        rows.push_back(div()
                           .cls("d-flex gap-1")(label().cls("form-label required-label  col-md-2")("Interviewer:"),
                                                std::move(picker), std::move(remove))
                           .key(contact + "#" + std::to_string(repeats)));
    }
    return fragment(std::move(rows));
}

}  // namespace

// The previous key is not used. The user id comes from the record, so a record must already carry
// the right user when it is saved; load_interview_by_id sets it for that reason.
base::Result<std::uint64_t> InterviewStore::write(const std::optional<std::string>&, const Interview& interview) {
    return operations::create_update_interview(interview.user_id, interview);
}

// Searches with an empty text, which find_contacts answers with all contacts. On an error the
// signal is not touched, so the pickers keep the options they had.
ui::Task<bool> load_interviewer_contacts(std::string user_id, ui::Signal<ui::OptionList> contacts) {
    auto found = co_await find_contacts(std::string(), std::move(user_id));
    if (found.is_error()) {
        qm_logger::log(qm_logger::kError, kModule, "AddInterviewer",
                       [&] { return "Error retrieving Interviewers. Error: " + found.error().text(); });
        co_return false;
    }
    contacts.set(contact_choices(found.value()));
    co_return true;
}

namespace {

// A page without a form has no picker to fill.
ui::Task<bool> load_contacts_for_forms(std::string user_id, ui::Signal<ui::OptionList> contacts, bool forms_shown) {
    // Returns before the query, leaving the signal with its initial options.
    if (!forms_shown)
        co_return false;
    co_return co_await load_interviewer_contacts(std::move(user_id), contacts);
}

}  // namespace

// Gives the page its shared option list: the initial one at first, the loaded one after the read
// has set the signal.
ui::OptionList use_interviewer_choices(const std::string& user_id, bool forms_shown) {
    // Starts from an empty contact list, so the pickers have their blank option even before the
    // contacts arrive or when the read fails.
    const auto contacts = ui::use_hook([] { return ui::Signal<ui::OptionList>(contact_choices({})); });
    // The flag is an argument of the resource and not a condition around it: when the first form
    // appears it turns from false to true, and that change starts the read.
    ui::use_resource<bool>(load_contacts_for_forms, user_id, contacts, forms_shown);
    return contacts.get();
}

// Works in the order claim, turn, stored link, row. The parameters are taken by value because the
// coroutine uses them after it has been suspended, when the click handler's own data may be gone.
ui::Task<> remove_interviewer(InterviewCopy interviews, std::string key, std::string interviewer_id, std::size_t row) {
    const auto* clicked = interviews.find(key);
    if (clicked == nullptr)
        co_return;
    // Copied before the first wait, since the entry behind the pointer may move or vanish while
    // this task is suspended.
    const std::string interview_id = clicked->record.interview_id;
    const auto guard = app::common::kProgramWrites.peek();
    // The claim names the entry, the row and the contact, so two rows with the same contact can be
    // removed independently while a repeated click on one row is turned away. It is a local and
    // lasts until the coroutine ends.
    const auto claim =
        guard.claim_delete(interviews.entry_name(key) + '\n' + std::to_string(row) + '\n' + interviewer_id);
    if (!claim)
        co_return;
    // Only a link of the signed-in user's interview is removed.
    const std::string user_id = clicked->record.user_id;
    const auto turn = co_await app::common::area_turn(interviews);
    // Looked up again because the wait for the turn may have changed the entries; the earlier
    // pointer must not be used from here on.
    const auto* entry = interviews.find(key);
    if (entry == nullptr)
        co_return;
    // Counted after the turn has come, so earlier removals are included. With contact A in two
    // rows and both clicked, the first removal counts 2 and drops only its row; the second counts
    // 1 and deletes the stored link too.
    const auto naming = interview_edits::rows_naming(entry->record, interviewer_id);
    if (naming == 0)
        co_return;
    // A link stays stored while another row still names its contact: the page shows it, so the database keeps it.
    if (naming == 1) {
        // The link goes before the row. If the deletion fails, the task ends here and the row
        // stays on the form, matching what is still stored.
        auto removed = co_await ui::background(&operations::remove_interviewer, user_id, interview_id, interviewer_id);
        if (removed.is_error()) {
            qm_logger::log(qm_logger::kError, kModule, "AddEditInterviewer",
                           [&] { return "Error deleting Interviewer. Error :" + removed.error().text(); });
            co_return;
        }
    }
    // Goes by the key and not by the entry pointer, which may be stale after the database call.
    // The row number is from the click, so drop_interviewer falls back to the contact if rows have
    // shifted.
    interviews.adjust(key,
                      [&](Interview& interview) { interview_edits::drop_interviewer(interview, row, interviewer_id); });
}

// Finds the entry by its key and renders its fields, its interviewer rows and the button that adds
// a row.
ui::Node AddEditInterviewContent(const InterviewFormProps& props) {
    using namespace ui::html;
    const auto& entries = props.interviews.entries.get();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.key == props.key; });
    // For an unknown key this equals the number of entries: with three entries, 3 is logged and
    // nothing is rendered. It is therefore an index only after the check below.
    const auto position = static_cast<std::size_t>(found - entries.begin());
    qm_logger::log(qm_logger::kVerbose, kModule, "AddEditInterviewContent",
                   [&] { return "Postions: " + std::to_string(position); });  // sic
    if (found == entries.end())
        return {};
    const Interview& interview = found->record;
    // Makes the change handler for one text field from a pointer to that member, so stage,
    // location and date share the same code. Both lambdas capture by value, because the handler
    // runs after this render has returned.
    const auto set_text = [props](std::string Interview::*field) {
        return [props, field](const ui::Event& e) {
            props.interviews.edit(props.key, [field, value = e.value](Interview& edited) { edited.*field = value; });
        };
    };

    return div().cls("form-container mt-4")(div().cls("row")(
        div().cls("col-md-4")(
            label().cls("form-label required-label").attr("for", "stage")("Interview Stage:"),
            select()
                .cls("form-select")
                .id("stage")
                .attr("name", "statege")  // sic: the name as shipped
                .attr("required", "true")
                .on_change(set_text(&Interview::stage))(choice_options(stages::kInterviewStages, interview.stage))),
        div().cls("col-md-5")(label().cls("form-label required-label").attr("for", "location")("Location:"),
                              select()
                                  .cls("form-select")
                                  .id("location")
                                  .attr("name", "location")
                                  .attr("required", "true")
                                  .on_change(set_text(&Interview::location))(
                                      choice_options(stages::kInterviewLocations, interview.location))),
        div().cls("mb-3 col-md-3")(
            label().cls("form-label required-label")("Interview Date"),
            input()
                .cls("form-control")
                .attr("type", "date")
                .attr("required", "true")
                .value(interview.interview_date)
                .on_change(set_text(&Interview::interview_date))),
        div().cls("mb-3 col-md-12")(
            ui::component(AddEditInterviewer,
                          InterviewerRowsProps{props.interviews, props.key, props.interviewers, position}),
            // A plain button: inside the page's form, Enter in the date field must not "click" it.
            button()
                .cls("btn btn-primary")
                .attr("name", "add_job")
                .attr("type", "button")
                .on_click([props](const ui::Event&) {
                    // The new row holds an empty contact id until the user picks one, and the
                    // first added row also creates the list.
                    props.interviews.adjust(props.key, interview_edits::add_interviewer_row);
                })("➕ Add Interviewer"))));
}

}  // namespace app::parts::job_application
