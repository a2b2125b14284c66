#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/turns.hpp"

namespace app::common {

// The guard of the program's writes to its stored records (one, `kProgramWrites`, serves every page).
// - Whatever takes a turn of one key goes in the order asked for (the editing pages take one per table and user):
//   each write stores the record as the page holds it when its turn comes, a delete waits for a save still
//   running, and a save asked for while a delete runs finds the record gone from the page when its turn comes.
// - A delete that names its target by what the click showed (a row number and its value), not by a key that
//   only that target has, claims it: a second click on it while the first is on its way does nothing, where it
//   could otherwise reach the row that moved into its place.
//
//     const auto turn = co_await guard.turn(key);         // a save, a delete or a load
//
//     auto claim = guard.claim_delete(row_as_clicked);    // at the click, before the task first waits
//     if (!claim)
//         co_return;
class WriteGuard {
public:
    // A delete on its way; another one of the same thing may start once this goes.
    class DeleteClaim {
    public:
        DeleteClaim(DeleteClaim&&) noexcept = default;
        DeleteClaim& operator=(DeleteClaim&&) = delete;
        DeleteClaim(const DeleteClaim&) = delete;
        DeleteClaim& operator=(const DeleteClaim&) = delete;
        ~DeleteClaim() {
            if (deleting_)
                deleting_->erase(what_);
        }

    private:
        friend class WriteGuard;
        DeleteClaim(std::shared_ptr<std::set<std::string>> deleting, std::string what)
            : deleting_(std::move(deleting)), what_(std::move(what)) {}
        std::shared_ptr<std::set<std::string>> deleting_;
        std::string what_;
    };

    WriteGuard() : deleting_(std::make_shared<std::set<std::string>>()) {}

    // Awaited in a task: the turn at `record`, once the writes of it asked for earlier are done.
    [[nodiscard]] ui::Turns::Awaiter turn(std::string record) const { return turns_.take(std::move(record)); }

    // The claim of a delete of `what`; none while another delete of it is on its way.
    [[nodiscard]] std::optional<DeleteClaim> claim_delete(std::string what) const {
        if (!deleting_->insert(what).second)
            return std::nullopt;
        return DeleteClaim(deleting_, std::move(what));
    }

    // Copies are the same guard.
    bool operator==(const WriteGuard&) const = default;

private:
    ui::Turns turns_;
    std::shared_ptr<std::set<std::string>> deleting_;
};

}  // namespace app::common
