#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/entry_writes.hpp"
#include "app/common/working_copy.hpp"
#include "qm_logger/logger.hpp"
#include "qm_toast/show.hpp"
#include "ui/node.hpp"
#include "ui/signal.hpp"
#include "ui/task.hpp"

// What the two list pages of the profile (web links, work experience) share: their rows are the entries of a
// working copy (app/common/working_copy.hpp), saved and deleted through its writes, which run to their end after
// the page was left. A page describes its rows with a traits struct: the store of app/common/entry_writes.hpp and
//     static constexpr ListTexts kTexts;
//     static std::string delete_failed(const Record&);                        // the toast of a failed delete
//     static std::optional<std::string> refused(const WorkingCopy<Record>::Entries&);  // a save refused, and why
namespace app::parts::profile {

using app::common::WorkingCopy;
using qm_toast::ToastKind;

// The click handler of a button that tells the form's next submit what to do.
inline ui::Handler set_action(const ui::Signal<std::uint8_t>& action, std::uint8_t code) {
    return [action, code](const ui::Event&) { action.set(code); };
}

// The page's own words for its toasts and log lines.
struct ListTexts {
    std::string_view module;
    std::string_view save_function;
    std::string_view save_failed_log;  // followed by the error text
    std::string_view save_failed;      // the toast when any row failed
    std::string_view saved;            // the toast when all rows saved, followed by their number
    std::string_view delete_function;
    std::string_view delete_failed_log;
    std::string_view deleted;
};

using qm_toast::hide_toast;
using qm_toast::hide_working;
using qm_toast::show_working;

// Writes every changed row, one after the other, each as it is when its turn comes. A row stays changed when its
// save failed or was refused (a key picked since the press that another row holds), or when it was edited again
// while its save ran; a row that left the list (deleted while the save waited for its turn) is not written. A save
// that wrote nothing takes its working toast away.
template <typename Rows>
ui::Task<> save_changed_rows(WorkingCopy<typename Rows::Record> copy) {
    const auto keys = copy.changed_keys();
    if (keys.empty())
        co_return;
    if (const auto refusal = Rows::refused(copy.entries.peek())) {
        app::common::show_failure(copy, *refusal);
        co_return;
    }
    if (copy.shown())
        show_working(copy.toast);
    std::uint64_t saved = 0;
    std::uint64_t failed = 0;
    std::optional<std::string> refusal;
    for (const auto& key : keys) {
        const auto written = co_await app::common::write_entry<Rows>(copy, key);
        if (written.end == app::common::WriteAnswer::End::Failed) {
            ++failed;
            qm_logger::log(qm_logger::kError, Rows::kTexts.module, Rows::kTexts.save_function,
                           [&] { return std::string(Rows::kTexts.save_failed_log) + written.error; });
        } else if (written.end == app::common::WriteAnswer::End::Refused) {
            // The rows as they are now hold the reason, as they would at a press.
            refusal = Rows::refused(copy.entries.peek()).value_or(std::string(Rows::kTexts.save_failed));
        } else if (written.end != app::common::WriteAnswer::End::Gone) {
            ++saved;
        }
    }
    if (refusal)
        app::common::show_failure(copy, *refusal);
    else if (failed > 0)
        app::common::show_failure(copy, std::string(Rows::kTexts.save_failed));
    else if (saved > 0)
        app::common::show_on_page(copy, std::string(Rows::kTexts.saved) + std::to_string(saved), ToastKind::Success);
    else if (copy.shown())
        hide_working(copy.toast);
}

// Deletes the row the user clicked, named by its key, as it is when its turn comes (after a save of it that was
// running), and takes it out of the list once its record is gone. A second click while it is on its way finds
// the row gone when its own turn comes, and does nothing.
template <typename Rows>
ui::Task<> delete_row(WorkingCopy<typename Rows::Record> copy, std::string key) {
    const auto* clicked = copy.find(key);
    if (clicked == nullptr)
        co_return;
    const auto record = clicked->record;
    const auto removed = co_await app::common::delete_entry<Rows>(copy, key);
    if (removed.end == app::common::WriteAnswer::End::Failed) {
        qm_logger::log(qm_logger::kError, Rows::kTexts.module, Rows::kTexts.delete_function,
                       [&] { return std::string(Rows::kTexts.delete_failed_log) + removed.error; });
        app::common::show_failure(copy, Rows::delete_failed(record));
    } else if (removed.end == app::common::WriteAnswer::End::Stored) {
        app::common::show_on_page(copy, std::string(Rows::kTexts.deleted), ToastKind::Success);
    }
}

}  // namespace app::parts::profile
