#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/entry_writes.hpp"
#include "app/common/working_copy.hpp"
#include "qm_toast/show.hpp"
#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/task.hpp"

// A form of one record over a working copy: the copy holds one entry, the record the form shows, and the form's
// inputs are edits of it.
namespace app::common {

// Whether a form's route names a stored record by `id`: a blank one opens a form for a new record.
bool names_a_record(const std::string& id);

// The working copy of the rendering form page, for the id `shown` (see use_working_copy), starting with `initial`.
// A form opened on a stored record (see names_a_record) is that record's from its first moment: its load then fills
// what the user has not typed, and a save pressed before the load answers writes that record.
template <typename Record>
WorkingCopy<Record> use_form_copy(std::string area, Record initial, const std::string& shown = {}) {
    const auto copy = use_working_copy<Record>(std::move(area), nullptr, shown);
    auto& filled = ui::use_hook([] { return std::optional<WorkingCopy<Record>>(); });
    if (filled != copy) {
        copy.add(std::move(initial), names_a_record(shown) ? std::optional(shown) : std::nullopt);
        filled = copy;
    }
    return copy;
}

// The form's entry; reading it in render subscribes the component. Its key names what the page shows to the handlers
// made in that render: an edit or a press applies to the record the page showed (see WorkingCopy::edit).
template <typename Record>
const Entry<Record>& form_entry(const WorkingCopy<Record>& copy) {
    return copy.entries.get().front();
}

// Which entry of a form the page showed when its submit button was clicked. The browser clicks the button before it
// submits the form, and the page's next batch (a reset after a save) may come between the two: the submit saves the
// entry that was clicked on.
class ShownAtPress {
public:
    // The submit button's click, in the render that showed the entry `key`.
    [[nodiscard]] ui::Handler on_click(std::string key) const {
        return [held = held_, key = std::move(key)](const ui::Event&) { *held = key; };
    }
    // The entry clicked on; without a click, `rendered`, the one the submit's own render showed.
    [[nodiscard]] std::string take(const std::string& rendered) const {
        std::string key = held_->empty() ? rendered : *held_;
        held_->clear();
        return key;
    }

private:
    std::shared_ptr<std::string> held_ = std::make_shared<std::string>();
};

inline ShownAtPress use_shown_at_press() {
    return ui::use_hook([] { return ShownAtPress(); });
}

// An edit of the form's record that the page showed as `key`.
template <typename Record>
void edit_form(const WorkingCopy<Record>& copy, const std::string& key, std::function<void(Record&)> change) {
    (void)copy.edit(key, std::move(change));
}

// How a form tells the end of its save.
struct FormSaveTexts {
    void (*log_error)(const std::string& line);
    std::string failed;                        // "Error saving X": the log line and the toast add ". Error: <error>"
    std::string (*saved)(std::uint64_t rows);  // the success toast
};

// Saves the form's record that the page showed as `key`, with the edits made up to the press, in its turn (after its
// load, so a form typed into before its record arrived saves that record with what was typed), and tells the end: a
// save whose form was gone at the press or is gone at its turn has nothing to write and takes its working toast away;
// a failure is logged and shown (on the page the user is on, once the form was left) and the form stays as it is; a
// save that ran shows its success toast on the form, which then starts anew with `fresh`, if given, unless the user
// has typed or pressed again since. True when the save ran.
template <typename Store>
ui::Task<bool> save_form(WorkingCopy<typename Store::Record> form, std::string key, FormSaveTexts texts,
                         std::optional<typename Store::Record> fresh) {
    const auto pressed = press(form, key);
    WriteAnswer written;
    if (pressed)
        written = co_await write_entry<Store>(form, key, pressed);
    if (written.end == WriteAnswer::End::Gone) {
        if (form.shown())
            qm_toast::hide_working(form.toast);
        co_return false;
    }
    if (written.end == WriteAnswer::End::Failed) {
        const std::string message = texts.failed + ". Error: " + written.error;
        texts.log_error(message);
        show_failure(form, message);
        co_return false;
    }
    show_on_page(form, texts.saved(written.rows), qm_toast::ToastKind::Success);
    if (fresh)
        (void)form.replace_if_unchanged(key, std::move(*fresh));
    co_return true;
}

// Loads the form's stored record, read by `read(id, more...)` on a worker (a function or a capture-less lambda giving
// an error, or none when nothing is stored under the id), at the area's turn, and merges it field by field (see
// WorkingCopy::load_form); a failed read goes to `failed` with its error. False when nothing was merged: no id, no
// record, or an error.
template <typename Store, typename Read, typename... More>
ui::Task<bool> load_entry(WorkingCopy<typename Store::Record> form, std::function<void(const std::string&)> failed,
                          Read read, std::string id, More... more) {
    if (!names_a_record(id))
        co_return false;
    const auto turn = co_await area_turn(form);
    auto found = co_await ui::background(read, std::move(id), std::move(more)...);
    if (found.is_error()) {
        failed(found.error().text());
        co_return false;
    }
    if (!found.value())
        co_return false;
    merge_loaded<Store>(form, {std::move(*found.value())}, turn);
    co_return true;
}

// A text input of a field, each input event an edit.
template <typename Record>
ui::Node text_input(const WorkingCopy<Record>& copy, std::string Record::*field) {
    const auto& entry = form_entry(copy);
    return ui::html::input()
        .value(entry.record.*field)
        .on_input([copy, key = entry.key, field](const ui::Event& event) {
            edit_form<Record>(copy, key, [field, value = event.value](Record& record) { record.*field = value; });
        });
}

// A select of the options, the one of the value `current` selected; its handler is the caller's.
inline ui::Node select_of(const std::string& current, const std::vector<ui::SelectOption>& options) {
    std::vector<ui::Node> items;
    items.reserve(options.size());
    for (const auto& option : options)
        items.push_back(ui::html::option().attr("value", option.value).selected(option.value == current)(option.label));
    auto select = ui::html::select();
    select(std::move(items));
    return select;
}

// A select of a text field, each choice an edit.
template <typename Record>
ui::Node select_input(const WorkingCopy<Record>& copy, std::string Record::*field,
                      const std::vector<ui::SelectOption>& options) {
    const auto& entry = form_entry(copy);
    return select_of(entry.record.*field, options).on_change([copy, key = entry.key, field](const ui::Event& event) {
        edit_form<Record>(copy, key, [field, value = event.value](Record& record) { record.*field = value; });
    });
}

}  // namespace app::common
