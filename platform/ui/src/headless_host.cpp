/*
 * Creates the host before its page, because the page is started on the host's own loop and
 * channel.
 */
#include "ui/headless_host.hpp"

namespace ui {

base::Result<std::unique_ptr<HeadlessHost>> HeadlessHost::start(Node (*root)()) {
    std::unique_ptr<HeadlessHost> host(new HeadlessHost());
    host->page_ = TRY(PageHost::start(root, host->loop_, open_backend(host->channel_)));
    return host;
}

}  // namespace ui
