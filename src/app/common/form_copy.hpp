#pragma once

#include <cstdint>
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

// The working copy of the rendering form page, for the id `shown` (see use_working_copy), starting with `initial`
// (not stored).
template <typename Record>
WorkingCopy<Record> use_form_copy(std::string area, Record initial, const std::string& shown = {}) {
    const auto copy = use_working_copy<Record>(std::move(area), nullptr, shown);
    auto& filled = ui::use_hook([] { return std::optional<WorkingCopy<Record>>(); });
    if (filled != copy) {
        copy.add(std::move(initial));
        filled = copy;
    }
    return copy;
}

// The form's entry; reading it in render subscribes the component.
template <typename Record>
const Entry<Record>& form_entry(const WorkingCopy<Record>& copy) {
    return copy.entries.get().front();
}

// An edit of the form's record.
template <typename Record, typename Change>
void edit_form(const WorkingCopy<Record>& copy, Change&& change) {
    copy.edit(copy.entries.peek().front().key, std::forward<Change>(change));
}

// How a form tells the end of its save.
struct FormSaveTexts {
    void (*log_error)(const std::string& line);
    std::string failed;                        // "Error saving X": the log line and the toast add ". Error: <error>"
    std::string (*saved)(std::uint64_t rows);  // the success toast
};

// Saves the form's record as it is at the press, in its turn, and tells the end: a save whose form an earlier save
// reset before its turn has nothing to write and takes its working toast away; a failure is logged and shown (on the
// page the user is on, once the form was left); a save that ran shows its success toast on the form, which then
// starts anew with `fresh`, if given, unless the user has typed since. True when the save ran.
template <typename Store>
ui::Task<bool> save_form(WorkingCopy<typename Store::Record> form, FormSaveTexts texts,
                         std::optional<typename Store::Record> fresh) {
    const std::string key = form.entries.peek().front().key;
    const auto written = co_await write_entry<Store>(form, key, snapshot(form, key));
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

// A text input of a field, each input event an edit.
template <typename Record>
ui::Node text_input(const WorkingCopy<Record>& copy, std::string Record::*field) {
    return ui::html::input().value(form_entry(copy).record.*field).on_input([copy, field](const ui::Event& event) {
        edit_form(copy, [&](Record& record) { record.*field = event.value; });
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
    return select_of(form_entry(copy).record.*field, options).on_change([copy, field](const ui::Event& event) {
        edit_form(copy, [&](Record& record) { record.*field = event.value; });
    });
}

}  // namespace app::common
