#pragma once

#include <string>
#include <string_view>

#include "base/result.hpp"

namespace ui {

// The document every transport serves: our page script inline, signed with a nonce drawn for this document, and
// the policy that runs only scripts carrying that nonce (with 'unsafe-eval' for the UI's evals). Serve the policy
// as the response's Content-Security-Policy.
struct PageDocument {
    std::string html;
    std::string content_security_policy;
};

// `token` is the HTTP channel's token; an empty one makes the page talk through the web view's message handlers.
[[nodiscard]] base::Result<PageDocument> page_document(std::string_view token);

}  // namespace ui
