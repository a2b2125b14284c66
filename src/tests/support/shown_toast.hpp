#pragma once

// The toast a page under the test kit shows, read from qm_toast's markup.

#include <ostream>
#include <sstream>
#include <string>

#include "ui/testing/page_harness.hpp"

namespace test_support {

// The message of the toast a page shows while its work runs.
inline constexpr const char* kWorkingToast = "Please wait while your request is processed...";

struct ShownToast {
    std::string kind;  // its kind's class: "text-bg-success", "text-bg-danger", "text-bg-primary" (working), ...
    std::string message;
    bool operator==(const ShownToast&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ShownToast& toast) {
        return out << "toast " << (toast.kind.empty() ? "(none)" : toast.kind) << " \"" << toast.message << "\"";
    }
};

// Both empty while no toast shows.
inline ShownToast shown_toast(const ui::testing::PageHarness& page) {
    using namespace ui::testing;
    const auto toasts = page.all(by_class("toast"));
    if (toasts.empty())
        return {};
    ShownToast shown{.kind = {}, .message = text_of(*all_within(*toasts.front(), by_class("toast-body")).at(0))};
    std::istringstream classes(attribute_of(*toasts.front(), "class"));
    for (std::string name; classes >> name;)
        if (name.starts_with("text-bg-"))
            shown.kind = name;
    return shown;
}

}  // namespace test_support
