#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/node.hpp"

// Links to addresses the user typed, which may name any scheme.
namespace app::parts::job_application {

// Whether the address is a web address (http or https, any case): the only ones the pages link to. Another
// scheme could run script in the page ("javascript:", "data:") or open a local file.
[[nodiscard]] bool is_web_address(std::string_view address);

// Where a followed link opens.
enum class LinkOpens : std::uint8_t { Here, NewWindow };

// An anchor to the address showing `text` when it is a web address; otherwise `text` alone, never followed.
[[nodiscard]] ui::Node web_link(const std::string& address, std::string text, LinkOpens opens = LinkOpens::Here);

}  // namespace app::parts::job_application
