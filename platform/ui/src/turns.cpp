#include "ui/turns.hpp"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace ui {

// A task in line for a key. `granted`: the turn was handed to it and its resumption is on its way; `taken`: it
// resumed and holds the turn as a Turn.
struct Turns::Waiter {
    detail::Resumption resumption;
    bool granted = false;
    bool taken = false;
};

// The keys held now, each with the tasks in line for it, oldest first. A key is held while it has an entry.
struct Turns::Lines {
    std::unordered_map<std::string, std::deque<std::shared_ptr<Waiter>>> held;

    // The holder of `key` is done: the oldest waiter gets the turn, else the key is free. (A task that ended
    // while in line has left it: its awaiter went with its frame.)
    void pass_on(const std::string& key) {
        const auto line = held.find(key);
        if (line == held.end())
            return;
        auto& waiting = line->second;
        if (waiting.empty()) {
            held.erase(line);
            return;
        }
        const auto next = std::move(waiting.front());
        waiting.pop_front();
        next->granted = true;
        // Resumed from the UI loop, not inside the holder's last step; a task that ends before then passes the
        // turn on from its awaiter.
        next->resumption.post([] {});
    }
};

Turns::Turns() : lines_(std::make_shared<Lines>()) {}

Turns::Turn& Turns::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        if (lines_)
            lines_->pass_on(key_);
        lines_ = std::move(other.lines_);
        key_ = std::move(other.key_);
    }
    return *this;
}

Turns::Turn::~Turn() {
    if (lines_)
        lines_->pass_on(key_);
}

Turns::Awaiter::Awaiter(std::shared_ptr<Lines> lines, std::string key)
    : lines_(std::move(lines)), key_(std::move(key)), waiter_(std::make_shared<Waiter>()) {}

Turns::Awaiter::~Awaiter() {
    // Destroyed without having resumed: its task ended while in line, or after the turn was handed to it.
    if (!waiter_ || waiter_->taken)
        return;
    if (waiter_->granted) {
        lines_->pass_on(key_);
        return;
    }
    const auto line = lines_->held.find(key_);
    if (line != lines_->held.end())
        std::erase(line->second, waiter_);
}

bool Turns::Awaiter::await_ready() {
    const bool free = lines_->held.try_emplace(key_).second;
    waiter_->granted = free;
    return free;
}

void Turns::Awaiter::await_suspend(std::coroutine_handle<> handle) {
    waiter_->resumption = detail::Resumption::capture(handle);
    lines_->held[key_].push_back(waiter_);
}

Turns::Turn Turns::Awaiter::await_resume() {
    waiter_->taken = true;
    return Turn(lines_, key_);
}

}  // namespace ui
