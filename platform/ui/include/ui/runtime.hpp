#pragma once

// The runtime of one page: it mounts the root component, re-renders what signals invalidate, and turns each
// render pass into one batch of DOM edits for the page. Everything here runs on the UI thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "ui/node.hpp"

namespace ui {

namespace detail {
class RuntimeImpl;
}

// Runs jobs on the UI thread, in the order posted; `post` may be called from any thread. The headless host
// implements it with a loop of its own (ui::EventLoop), the desktop window with its toolkit's main loop.
class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    virtual void post(std::function<void()> job) = 0;
    // Runs `job` on the UI thread once `delay` has passed; called on the UI thread.
    virtual void post_after(std::chrono::milliseconds delay, std::function<void()> job) = 0;
};

// Runs blocking work (SQLite, HTTP, files) off the UI thread; each job posts its result back through the
// dispatcher. A runtime uses a pool of threads shared by all runtimes unless given its own: the test kit's keeps
// jobs until the test runs them.
class Workers {
public:
    virtual ~Workers() = default;
    virtual void submit(std::function<void()> job) = 0;
};
Workers& shared_workers();
// The pool of `background_on(Pool::Network, ...)`: downloads wait there without holding up local work.
Workers& shared_network_workers();

// Carries messages (edit batches, eval requests) to the page. Called on the UI thread.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void send(std::string message) = 0;
};

class Runtime {
public:
    Runtime(Node (*root)(), Dispatcher& dispatcher, Transport& transport);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The root context, given before the page connects; components take copies with consume_context<T>().
    template <typename T>
    void provide_root_context(T value) {
        provide_root(typeid(T), std::make_shared<T>(std::move(value)));
    }
    // Receives framework errors (a route that did not parse); the default writes them to stderr.
    void set_error_handler(std::function<void(std::string_view message)> handler);
    // The path the router starts at (default "/").
    void set_initial_path(std::string path);
    // Where background work of both pools runs (default: shared_workers() and shared_network_workers()); set
    // before the page connects.
    void set_workers(Workers& workers) { set_workers(workers, workers); }
    void set_workers(Workers& local, Workers& network);
    // Lets what renders wait, up to `longest`, for the local work in flight (files, SQLite) to end before it goes to
    // the page: the start and the end of a quick write, or of a quick read, then reach the page in one batch, drawn
    // in one frame, where the page would otherwise draw the start and make the end wait for that frame. Off (0) by
    // default: each pass goes at once.
    void hold_batches_for_work(std::chrono::milliseconds longest);

    // A page connected: the first time the root mounts; later the whole tree is sent again, to a reloaded page
    // (`new_load`, whose events are numbered from 1 again) or to the same page whose stream came back.
    void page_connected(bool new_load = true);
    // The page did not take a message (`why`): the error is reported and the whole tree sent again, as to the same
    // page whose stream came back, so the page never goes on from a state the program does not know.
    void page_refused(std::string_view why);
    // One post from the page: events and eval results, in the order the page sent them.
    void receive(std::string_view message);

    // Delivers one event to the element with DOM id `element` and runs the render pass it causes.
    void dispatch_event(std::uint32_t element, Event event, std::uint64_t sequence = 0);
    // Runs the pending render pass now (it also runs by itself, posted to the dispatcher).
    void flush();

private:
    void provide_root(std::type_index type, std::shared_ptr<void> value);
    std::unique_ptr<detail::RuntimeImpl> impl_;
};

}  // namespace ui
