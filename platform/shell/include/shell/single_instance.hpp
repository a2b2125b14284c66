#pragma once

#include <cstdint>
#include <string_view>

namespace shell {

enum class InstanceRole : std::uint8_t {
    First,       // no other start of the program runs on this session bus (or there is no session bus)
    HandedOver,  // another start runs: it was asked to present its window, and this one should end
};

// The desktop convention for one program per session: the application id is owned on the session bus, and a
// second start hands over to the owner. The first start keeps the name for the rest of its run and presents its
// main window whenever a later start asks. Main thread, before any window.
InstanceRole claim_single_instance(std::string_view application_id);

}  // namespace shell
