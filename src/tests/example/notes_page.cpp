#include "notes_page.hpp"

#include "app/common/shared/ui_state.hpp"
#include "notes.hpp"
#include "qm_common/record_id.hpp"
#include "qm_toast/save.hpp"
#include "qm_toast/toast.hpp"
#include "ui/form.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace example {
namespace {

using Notes = std::vector<Note>;

// A resource's task: the work runs on a worker, the UI thread gets the rows (none when the load failed).
ui::Task<Notes> load_notes(std::string user_id) {
    auto loaded = co_await ui::background(load_notes_op, user_id);
    co_return loaded.value_or(Notes{});
}

// The one save shape: the toast shows the work, then its outcome; a saved note empties the form and reloads the list.
ui::Task<> save(Note note, ui::Form<Note> form, ui::Signal<qm_toast::ToastState> toast, ui::Resource<Notes> notes) {
    const auto saved = co_await qm_toast::save_with_toast(toast, "Note saved", "Error saving: ", save_note_op, note);
    if (saved) {
        form.reset(Note{});
        notes.restart();
    }
}

}  // namespace

ui::Node NotesPage() {
    const auto user = ui::consume_context<app::common::shared::UIState>();
    auto notes = ui::use_resource<Notes>(load_notes, user.user_id);
    auto form = ui::use_form(Note{});
    auto toast = ui::use_signal(qm_toast::ToastState{});

    using namespace ui::html;
    auto list = ul().id("notes");
    for (const Note& note : notes.value().value_or(Notes{}))
        list(li()(note.body));
    return div()(ui::text_input(form, &Note::body).id("body").cls("form-control"),
                 button()
                     .id("save")
                     .cls("btn btn-primary")
                     .on_click([form, toast, notes, user_id = user.user_id](const ui::Event&) {
                         Note note = form.peek();
                         note.note_id = qm_common::new_record_id();
                         note.user_id = user_id;
                         ui::spawn(save(std::move(note), form, toast, notes));
                     })("Save"),
                 std::move(list), ui::component(qm_toast::Toast, qm_toast::ToastProps{toast}));
}

}  // namespace example
