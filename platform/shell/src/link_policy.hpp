#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

enum class LinkAction : std::uint8_t {
    Follow,         // the view's own page (a reload or a fragment): it stays in the view
    OpenInBrowser,  // another site: the user's default browser shows it
    Ignore,         // anything else goes nowhere
};

// Where a navigation of the main view from its page at `current` (empty before the first load) to `target` goes. The
// view never leaves its page and never opens a window of its own (`new_window`: a target="_blank" link or
// window.open); only http and https links to other servers than the page's own reach the browser.
LinkAction link_action(std::string_view current, std::string_view target, bool new_window);

}  // namespace shell
