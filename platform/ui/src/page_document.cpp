#include "ui/page_document.hpp"

#include <os/random.hpp>

namespace ui {

namespace detail {
std::string_view page_script();
}

namespace {

// Only scripts carrying the nonce of the page's response run: the page script, and the inline scripts it inserts
// for the UI. Inline event attributes, "javascript:" addresses and scripts from anywhere else never do. The UI's
// evals (sent down the page's own channel) need 'unsafe-eval'.
std::string content_security_policy(const std::string& nonce) {
    return "script-src 'nonce-" + nonce + "' 'unsafe-eval'; object-src 'none'; base-uri 'none'";
}

}  // namespace

base::Result<PageDocument> page_document(std::string_view token) {
    // A nonce of its own for each page served: one seen in an earlier page signs nothing in this one.
    const std::string nonce = TRY(os::random_text(32, "0123456789abcdef"));
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><script nonce=\"" + nonce + "\">";
    html += detail::page_script();
    html += "\nuiPage(\"";
    html += token;
    html += "\", \"" + nonce + "\");</script></head><body></body></html>";
    return PageDocument{std::move(html), content_security_policy(nonce)};
}

}  // namespace ui
