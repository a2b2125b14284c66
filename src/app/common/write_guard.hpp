#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/turns.hpp"

namespace app::common {

// The one guard of a page's writes to its stored records.
// - The saves and deletes of one record take turns, in the order the user asked for them: each writes the record
//   as the page holds it when its turn comes, a delete waits for a save still running, and a save asked for while
//   a delete runs finds the record gone from the page when its turn comes.
// - A delete already on its way makes a second one of the same thing (a second click) do nothing.
//
//     auto claim = guard.claim_delete(key);        // at the click, before the task first waits
//     if (!claim)
//         co_return;
//     const auto turn = co_await guard.turn(key);  // saves take the same turn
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
