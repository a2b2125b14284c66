#pragma once

// Drives a page without a browser: the runtime renders into the UI layer's in-memory page, events are fired at
// its elements, and the UI-thread jobs run here, also those that background work posts back from the worker pool.

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fake_page.hpp"
#include "ui/runtime.hpp"

namespace app::parts::job_application::testing {

using DomNode = ui::testing::FakePage::DomNode;

class LockedDispatcher final : public ui::Dispatcher {
public:
    void post(std::function<void()> job) override {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    void run_all() {
        for (;;) {
            std::function<void()> job;
            {
                std::lock_guard lock(mutex_);
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.erase(jobs_.begin());
            }
            job();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> jobs_;
};

class PageDriver {
public:
    template <typename Context>
    PageDriver(ui::Node (*root)(), std::string path, Context context) : runtime_(root, dispatcher_, page_) {
        runtime_.provide_root_context(std::move(context));
        runtime_.set_initial_path(std::move(path));
        runtime_.page_connected();
        dispatcher_.run_all();
    }

    // Runs UI-thread jobs until `done` holds; false when it still does not after a few seconds.
    bool run_until(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            dispatcher_.run_all();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Runs UI-thread jobs for a while: long enough for a query that was started to have come back.
    void settle() {
        for (int i = 0; i < 100; ++i) {
            dispatcher_.run_all();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void fire(const DomNode* node, std::string name, std::string value = {}) {
        runtime_.dispatch_event(node->id, ui::Event{std::move(name), std::move(value), {}, {}});
        dispatcher_.run_all();
    }

    // Elements in document order.
    std::vector<const DomNode*> all(const std::function<bool(const DomNode&)>& match) const {
        std::vector<const DomNode*> found;
        collect(*page_.node(1), match, found);
        return found;
    }
    std::vector<const DomNode*> all(std::string_view tag) const {
        return all([tag](const DomNode& n) { return n.tag == tag; });
    }
    const DomNode* by_id(const std::string& html_id) const { return page_.node(page_.find(html_id)); }

    [[nodiscard]] std::string body_html() const { return page_.body_html(); }

private:
    static void collect(const DomNode& node, const std::function<bool(const DomNode&)>& match,
                        std::vector<const DomNode*>& found) {
        for (const DomNode* child : node.children) {
            if (match(*child))
                found.push_back(child);
            collect(*child, match, found);
        }
    }

    LockedDispatcher dispatcher_;
    ui::testing::FakePage page_;
    ui::Runtime runtime_;
};

// The text of an element: its text nodes, in order.
inline std::string text_of(const DomNode& node) {
    if (node.tag.empty())
        return node.text;
    std::string text;
    for (const DomNode* child : node.children)
        text += text_of(*child);
    return text;
}

inline std::string attr_of(const DomNode& node, std::string_view name) {
    for (const auto& [attr, value] : node.attrs)
        if (attr == name)
            return value;
    return {};
}

}  // namespace app::parts::job_application::testing
