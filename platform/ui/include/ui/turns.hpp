#pragma once

// Turns: the tasks that write one thing take turns at it, in the order they asked for it.
//
//     ui::Task<> save(ui::Turns turns, std::string key, ui::Signal<Row> row) {
//         const auto turn = co_await turns.take(key);      // waits while an earlier task holds `key`
//         co_await ui::background(store_row, row.peek());  // the row as it is when the turn came
//     }                                                    // the turn passes on when `turn` goes
//
// A task whose scope ends while it waits leaves the line; one that ends holding its turn passes it on. A handle
// copies by reference, like a signal: every copy is the same set of lines, and copies compare equal.

#include <coroutine>
#include <memory>
#include <string>

#include "ui/detail/reactive.hpp"

namespace ui {

class Turns {
    struct Lines;
    struct Waiter;

public:
    // The holder's turn at one key; the next in line gets it when this goes.
    class Turn {
    public:
        Turn(Turn&& other) noexcept = default;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        friend class Turns;
        Turn(std::shared_ptr<Lines> lines, std::string key) : lines_(std::move(lines)), key_(std::move(key)) {}
        std::shared_ptr<Lines> lines_;
        std::string key_;
    };

    class Awaiter {
    public:
        Awaiter(Awaiter&& other) noexcept = default;
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter();
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        Turn await_resume();

    private:
        friend class Turns;
        Awaiter(std::shared_ptr<Lines> lines, std::string key);
        std::shared_ptr<Lines> lines_;
        std::string key_;
        std::shared_ptr<Waiter> waiter_;
    };

    Turns();

    // Awaited in a spawned task: the turn at `key`, once every task that asked for it earlier is done with it.
    [[nodiscard]] Awaiter take(std::string key) const { return Awaiter(lines_, std::move(key)); }

    bool operator==(const Turns&) const = default;

private:
    std::shared_ptr<Lines> lines_;
};

}  // namespace ui
