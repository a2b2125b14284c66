#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "ui/page_transport.hpp"

namespace ui {

// The transport of the headless host: a loopback HTTP server on 127.0.0.1 and a free port. GET /?t=TOKEN serves the
// page, GET /events?t=TOKEN&p=LOAD is the page's one Server-Sent Events stream (edit batches, evals), POST
// /post?t=TOKEN&p=LOAD carries the page's events and eval results in order. LOAD is an id each load of the page
// draws: once a stream is open, a post of any load but the newest stream's is answered 410 and not handed up, as
// it belongs to a page that was reloaded or opened again elsewhere; the stream of such a load, opened again, is
// answered 410 too, so it cannot take the page back. Only requests with the per-run 256-bit token, a Host of
// 127.0.0.1:port and, for posts, an Origin of http://127.0.0.1:port are served. The page runs only scripts signed
// with a nonce drawn for it: its own and the inline scripts the UI renders. A post over 64 MiB, sized or
// chunked, is answered 413 and read no further; the posts read at once are bounded together as well, and the one
// that would pass that bound is answered 503 (the page sends it again).
class PageChannel final : public PageTransport {
public:
    // `connected` runs when a page opens its event stream. Callbacks run on the server's threads, under the lock
    // that keeps a replaced page's posts from coming after the new page's `connected`: hand them to the UI thread,
    // and never call the channel from them.
    [[nodiscard]] static base::Result<std::unique_ptr<PageChannel>> start(Callbacks callbacks);
    ~PageChannel() override;
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;

    // The address the web view opens, token included.
    [[nodiscard]] std::string url() const;
    [[nodiscard]] std::uint16_t port() const;

    // Thread-safe; messages sent while no page is connected are dropped (a connecting page gets the whole tree).
    void send(std::string message) override;

private:
    struct Impl;
    explicit PageChannel(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
