#include "app/parts/job_application/web_link.hpp"

#include <array>

#include "ui/html.hpp"

namespace app::parts::job_application {

namespace {

// Compares from the address's first byte: a browser drops leading blanks and controls before it reads a scheme,
// so an address that does not start with the scheme itself is no web address here.
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool is_web_address(std::string_view address) {
    constexpr std::array<std::string_view, 2> kWebSchemes = {"http://", "https://"};
    for (const std::string_view scheme : kWebSchemes)
        if (starts_with_ascii_nocase(address, scheme))
            return true;
    return false;
}

ui::Node web_link(const std::string& address, std::string text, LinkOpens opens) {
    using namespace ui::html;
    if (!is_web_address(address))
        return ui::html::text(std::move(text));
    auto anchor = a().attr("href", address);
    if (opens == LinkOpens::NewWindow)
        anchor.attr("target", "_blank");
    return std::move(anchor)(std::move(text));
}

}  // namespace app::parts::job_application
