#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.hpp"
#include "ui/runtime.hpp"

namespace ui {

// The host side of the way between one page and its runtime, one backend per engine: the loopback HTTP page
// channel (ui/page_channel.hpp) for the headless host, the web view's own channels in the desktop window
// (shell/web_view_transport.hpp). A backend serves the document of ui/page_document.hpp, carries messages down
// with send(), and hands up the page's posts in the order the page sent them. A reloaded page numbers its events
// from 1 again, so after `connected` a backend hands up no post of the page load before.
class PageTransport : public Transport {
public:
    struct Callbacks {
        // A page started, or its stream came back (`new_load` false: its events keep their numbers); it gets the
        // whole tree.
        std::function<void(bool new_load)> connected;
        std::function<void(std::string body)> posted;  // one post of the page
        // The page did not take a message sent to it (the view refused the script, or the page failed on it):
        // `why`. The page is no longer in the state the program knows, so the whole tree goes again.
        std::function<void(std::string why)> refused;
    };
    // Starts a backend that reports to `callbacks`; PageHost gives it callbacks into its runtime.
    using Open = std::function<base::Result<std::unique_ptr<PageTransport>>(Callbacks callbacks)>;
};

// Opens the backend `Backend` (with its `start(callbacks)`) and points `started` at it, for the embedder that
// needs more of it than a transport (its address, the window that shows it).
template <typename Backend>
PageTransport::Open open_backend(Backend*& started) {
    return [&started](PageTransport::Callbacks callbacks) -> base::Result<std::unique_ptr<PageTransport>> {
        auto opened = TRY(Backend::start(std::move(callbacks)));
        started = opened.get();
        return std::unique_ptr<PageTransport>(std::move(opened));
    };
}

}  // namespace ui
