// Prints the UI layer's figures:
//   ui.keystroke_10000_rows.cpp_ms       one character typed into the filter of a 10,000-row table: the handler,
//                                        the render and the diff up to the finished batch (median of 200)
//   ui.keystroke_10000_rows.batch_bytes  that batch's size
//   ui.keystroke_1000_rows.e2e_ms        and ui.initial_render_1000_rows.e2e_ms: measured in Chromium by
//                                        browser_figures.mjs against a headless host serving 1,000 rows.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "filter_table.hpp"
#include "ui/headless_host.hpp"
#include "ui/runtime.hpp"

namespace {

class QueueDispatcher final : public ui::Dispatcher {
public:
    void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    // The bench's runtimes hold no batch, so nothing waits for time here.
    void post_after(std::chrono::milliseconds, std::function<void()> job) override { post(std::move(job)); }
    void run_all() {
        while (!jobs.empty()) {
            auto job = std::move(jobs.front());
            jobs.pop_front();
            job();
        }
    }
    std::deque<std::function<void()>> jobs;
};

class LastMessage final : public ui::Transport {
public:
    void send(std::string message) override { last = std::move(message); }
    std::string last;
};

// The DOM id of the first element that listens for `event`, read from the first batch's listener ops.
std::uint32_t listener_id(const std::string& batch, const std::string& event) {
    const auto end = batch.find(",\"" + event + "\",0]");
    const auto start = batch.rfind("[\"l\",", end);
    return static_cast<std::uint32_t>(std::stoul(batch.substr(start + 5, end - start - 5)));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void keystroke_in_process() {
    bench::set_row_count(10000);
    QueueDispatcher dispatcher;
    LastMessage page;
    ui::Runtime runtime(bench::filter_table, dispatcher, page);
    runtime.page_connected();
    dispatcher.run_all();
    const auto input = listener_id(page.last, "input");  // the filter

    // Every prefix of "company" matches every row: the filter hides nothing, as in the budget's case.
    const std::string word = "company";
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string typed = word.substr(0, static_cast<std::size_t>(i % 8));
        const auto start = std::chrono::steady_clock::now();
        runtime.dispatch_event(input, ui::Event{"input", typed, {}, {}}, static_cast<std::uint64_t>(i + 1));
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        bytes = std::max(bytes, page.last.size());
        dispatcher.run_all();
    }
    std::printf("ui.keystroke_10000_rows.cpp_ms %.3f ms\n", median(times));
    std::printf("ui.keystroke_10000_rows.batch_bytes %zu bytes\n", bytes);
    std::fflush(stdout);
}

// The C++ side of the first render of the 1,000-row page (render, diff, encoding), for the breakdown on stderr.
void initial_render_in_process() {
    bench::set_row_count(1000);
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < 20; ++i) {
        QueueDispatcher dispatcher;
        LastMessage page;
        ui::Runtime runtime(bench::filter_table, dispatcher, page);
        const auto start = std::chrono::steady_clock::now();
        runtime.page_connected();
        const auto stop = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
        bytes = page.last.size();
        dispatcher.run_all();
    }
    std::fprintf(stderr, "first render in process: C++ render, diff and encoding %.1f ms, %zu bytes\n", median(times),
                 bytes);
}

int browser_figures() {
    bench::set_row_count(1000);
    std::string url;
    std::unique_ptr<ui::HeadlessHost> host;
    std::thread ui_thread;
    {
        std::promise<std::string> started;
        auto ready = started.get_future();
        ui_thread = std::thread([&] {
            auto made = ui::HeadlessHost::start(bench::filter_table);
            if (!made) {
                started.set_value({});
                return;
            }
            host = made.release_value();
            started.set_value(host->url());
            host->run();
        });
        url = ready.get();
    }
    int status = 1;
    if (!url.empty()) {
        setenv("http_proxy", "http://127.0.0.1:9", 1);
        setenv("https_proxy", "http://127.0.0.1:9", 1);
        setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        const std::string command = std::string("node ") + UI_BENCH_SCRIPT + " '" + url + "'";
        status = std::system(command.c_str());
    }
    if (host)
        host->quit();
    ui_thread.join();
    host.reset();
    return status == 0 ? 0 : 1;
}

}  // namespace

int main() {
    keystroke_in_process();
    initial_render_in_process();
    return browser_figures();
}
