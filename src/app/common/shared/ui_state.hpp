#pragma once

#include <string>

namespace app::common::shared {

// The root context of the user interface, filled once by the start-up.
struct UIState {
    std::string app_name;
    std::string app_version;
    std::string user_id;
    std::string user_email;
    std::string user_picture;
    std::string user_name;

    bool operator==(const UIState&) const = default;
};

}  // namespace app::common::shared
