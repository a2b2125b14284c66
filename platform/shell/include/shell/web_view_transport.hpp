#pragma once

#include <memory>
#include <string>

#include <base/result.hpp>
#include <ui/page_transport.hpp>

namespace shell {

// The main window's page transport, through the web view's own channels and no socket: the view loads the page
// from the custom scheme "ui" (registered as secure on its web context; every load draws a fresh nonce), the page
// posts through the script message handlers "uiConnect" and "uiPost" (the view keeps their order, so the page
// sends each at once, and a reloaded page's "uiConnect" comes after every post of the page before it), and
// messages go down as script run in the view. Main thread only, callbacks included;
// MainWindow::open shows it.
class WebViewTransport final : public ui::PageTransport {
public:
    [[nodiscard]] static base::Result<std::unique_ptr<WebViewTransport>> start(Callbacks callbacks);
    ~WebViewTransport() override;
    WebViewTransport(const WebViewTransport&) = delete;
    WebViewTransport& operator=(const WebViewTransport&) = delete;

    // Dropped while no page has connected (a connecting page gets the whole tree).
    void send(std::string message) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    explicit WebViewTransport(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace shell
