#include "notes_page.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/common/entry_writes.hpp"
#include "app/common/form_copy.hpp"
#include "app/common/shared/ui_state.hpp"
#include "notes.hpp"
#include "qm_common/record_id.hpp"
#include "qm_toast/show.hpp"
#include "qm_toast/toast.hpp"
#include "ui/hooks.hpp"
#include "ui/html.hpp"
#include "ui/resource.hpp"

namespace example {
namespace {

using Notes = std::vector<Note>;

// How a note is stored: the form's saves go through it.
struct NoteStore {
    using Record = Note;
    static std::string key_of(const Note& note) { return note.note_id; }
    static base::Result<std::uint64_t> write(const std::optional<std::string>&, const Note& note) {
        TRY(save_note_op(note));
        return std::uint64_t{1};
    }
};

Note new_note(std::string user_id) {
    return Note{.note_id = qm_common::new_record_id(), .user_id = std::move(user_id), .body = {}};
}

// A resource's task: the read runs on a worker at the area's turn, after the saves asked for before it, and the UI
// thread gets the rows (none when the read failed).
ui::Task<Notes> load_notes(std::string area, std::string user_id) {
    auto loaded = co_await app::common::read_in_turn(std::move(area), load_notes_op, std::move(user_id));
    co_return loaded.value_or(Notes{});
}

// The one save shape: the note the page showed at the press, written at the area's turn; the toast shows the work,
// then its outcome; a saved note leaves a blank form (unless the user typed on) and reloads the list.
ui::Task<> save(app::common::WorkingCopy<Note> form, std::string key, std::string user_id, ui::Resource<Notes> notes) {
    const app::common::FormSaveTexts texts{
        .log_error = [](const std::string&) {},  // the real pages log it
        .failed = "Error saving",
        .saved = [](std::uint64_t) { return std::string("Note saved"); },
    };
    if (co_await app::common::save_form<NoteStore>(form, std::move(key), texts, new_note(std::move(user_id))))
        notes.restart();
}

}  // namespace

ui::Node NotesPage() {
    const auto user = ui::consume_context<app::common::shared::UIState>();
    const auto area = app::common::area_of(kNotesTable, user.user_id);
    const auto form = app::common::use_form_copy(area, new_note(user.user_id));
    auto notes = ui::use_resource<Notes>(load_notes, area, user.user_id);

    using namespace ui::html;
    auto list = ul().id("notes");
    for (const Note& note : notes.value().value_or(Notes{}))
        list(li()(note.body));
    return div()(
        app::common::text_input(form, &Note::body).id("body").cls("form-control"),
        button()
            .id("save")
            .cls("btn btn-primary")
            .on_click([form, key = app::common::form_entry(form).key, notes, user_id = user.user_id](const ui::Event&) {
                qm_toast::show_working(form.toast);
                ui::spawn_lasting(save(form, key, user_id, notes));
            })("Save"),
        std::move(list), ui::component(qm_toast::Toast, qm_toast::ToastProps{form.toast}));
}

}  // namespace example
