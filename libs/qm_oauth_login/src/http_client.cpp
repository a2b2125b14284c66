/*
 * Sends one HTTP request through libcurl and gathers the answer in memory, and supplies the two
 * helpers that callers need around it: a check of an endpoint's scheme and host, and the encoding
 * of form fields. http_send does not run the endpoint check itself, so a caller sending a secret
 * has to call require_protected_endpoint first. Both entry points that touch libcurl pass through
 * the one-time global initialisation. Handles, header lists and parsed URLs sit in unique_ptr
 * owners, so early error returns release them.
 */
#include "http_client.hpp"

#include <qm_string_utils/string_utils.hpp>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qm_oauth_login {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kTotalTimeoutSeconds = 30;
// Far above any metadata, token or user-info document; an endpoint that sends more is refused, not read on.
constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 20;

using Curl = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;
using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Several threads may arrive here first; call_once makes the others wait until the global set-up
// has finished.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct AnswerBody {
    std::string text;
    bool too_large = false;
};

// Returning less than was given makes libcurl end the transfer.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* target) {
    auto& body = *static_cast<AnswerBody*>(target);
    const std::size_t length = size * count;
    // The subtraction cannot wrap, because text is never allowed past the limit. A body of exactly
    // 1048576 bytes is accepted; one more byte ends the transfer.
    if (length > kMaxAnswerBytes - body.text.size()) {
        body.too_large = true;
        return 0;
    }
    body.text.append(data, length);
    return length;
}

bool is_loopback_host(std::string_view host) {
    // libcurl's URL parser returns an IPv6 host with its brackets, hence "[::1]".
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (!host.starts_with("127."))
        return false;
    int parts = 0;
    std::size_t start = 0;
    // The bound includes size() so that a trailing dot yields an empty last part and is refused:
    // "127.0.0." has start 8 and size 8 on its last pass.
    while (start <= host.size()) {
        const auto dot = host.find('.', start);
        const std::string_view part = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        // The length and digit tests come before stoi, which therefore cannot throw. A name such
        // as "127.example.org" fails here although it starts with "127.".
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts == 4;
}

}  // namespace

std::string form_encode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // A written field leaves at least "=" in the body, so the separator goes before every
        // field but the first: ("a", "") and ("b", "1") give "a=&b=1".
        if (!body.empty())
            body += '&';
        body += qm_string_utils::percent_encode(name) + "=" + qm_string_utils::percent_encode(value);
    }
    return body;
}

base::Result<void> require_protected_endpoint(std::string_view url) {
    init_curl_once();
    CurlUrl parsed(curl_url(), curl_url_cleanup);
    // With flags 0 libcurl guesses no scheme, so "example.org/token" is an error here.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return base::Error("not a valid URL: " + std::string(url));
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0);
    const std::string scheme_text = scheme ? scheme : "";
    const std::string host_text = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    if (scheme_text == "https" || (scheme_text == "http" && is_loopback_host(host_text)))
        return {};
    return base::Error("refusing an endpoint that is neither https nor loopback: " + std::string(url));
}

base::Result<HttpResponse> http_send(const HttpRequest& request) {
    init_curl_once();
    Curl curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return base::Error("cannot create an HTTP client");
    CurlList headers(nullptr, curl_slist_free_all);
    for (const std::string& header : request.headers) {
        curl_slist* extended = curl_slist_append(headers.get(), header.c_str());
        if (!extended)
            return base::Error("cannot build the request headers");
        // Appending to a non-empty list returns the same head, so ownership is released before
        // reset; otherwise reset would free the list just extended. On a failed append the old
        // list still belongs to headers.
        headers.release();
        headers.reset(extended);
    }

    HttpResponse response;
    AnswerBody body;
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect could lead to a host that was not checked, so a 3xx comes back as an ordinary
    // response.
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    // Keeps libcurl's time-outs from using signals, which are unsuitable in a process with several
    // threads.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
    if (request.form_body) {
        // libcurl keeps this pointer without copying, so the request must stay alive until the
        // transfer ends. Setting it also turns the request into a POST, even for an empty body.
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, request.form_body->c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.form_body->size()));
    }

    const CURLcode code = curl_easy_perform(curl.get());
    // Tested before the result code, since the refused write also makes the transfer fail and
    // would otherwise be reported as a transport error.
    if (body.too_large) {
        return base::Error("the answer of " + request.url + " is larger than " +
                               std::to_string(kMaxAnswerBytes / (1024 * 1024)) + " MiB",
                           static_cast<int>(code));
    }
    if (code != CURLE_OK) {
        const std::string detail = error_text[0] ? error_text : curl_easy_strerror(code);
        return base::Error("error sending request for url (" + request.url + "): " + detail, static_cast<int>(code));
    }
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(body.text);
    return response;
}

}  // namespace qm_oauth_login
