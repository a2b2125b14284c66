/*
 * Downloads one URL to a local file over libcurl, following redirects itself so that the bearer
 * token goes only to the origin it was given for. The body lands in a temporary file beside the
 * target and is renamed over it only after a 2xx answer has been read to its end; on an error
 * return the temporary file is removed. Each transfer registers in a process-wide set under a
 * mutex, which lets another thread wake and end the transfers under way. Once stopped, downloads
 * stay stopped for the rest of the process.
 */
#include "http_download.hpp"

#include <qm_common/http_status.hpp>
#include <qm_logger/logger.hpp>
#include <vo_redi_zivir/cache.hpp>

#include <curl/curl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace vo_redi_zivir {

namespace {

namespace fs = std::filesystem;
constexpr std::string_view kModule = "vo_redi_zivir::cache";

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
    void operator()(char* text) const { curl_free(text); }
    void operator()(std::FILE* file) const { std::fclose(file); }
};
template <typename T>
using CurlPtr = std::unique_ptr<T, CurlDeleter>;
// CURLM is the same type as CURL to the compiler, so it has a deleter of its own.
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using MultiPtr = std::unique_ptr<CURLM, MultiDeleter>;

// call_once lets several threads start their first download together. Every path reaches this
// through origin_of, which download calls before it creates its easy handle.
void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

base::Result<std::string> url_part(CURLU* url, CURLUPart part, unsigned flags) {
    char* raw = nullptr;
    const CURLUcode rc = curl_url_get(url, part, &raw, flags);
    // Owns the text before the result is checked, so both returns free it; when the call fails and
    // raw stays null, nothing is freed.
    const CurlPtr<char> text(raw);
    if (rc != CURLUE_OK)
        return base::Error(curl_url_strerror(rc), rc);
    return std::string(raw);
}

// Header values must not carry line breaks or other control characters (a tab is allowed).
bool valid_header_value(std::string_view value) {
    for (const char c : value) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and count as below
        // 0x20; as unsigned it is 195 and passes.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F)
            return false;
    }
    return true;
}

// Other 3xx answers, 304 for example, are not followed and end in download as a request error.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A file next to the target that takes the body and is renamed over the target only when complete. Its name is
// the one remove_partial_downloads looks for, so what a crash leaves goes at the next start.
class PartialFile {
public:
    // For a target "icon" this makes something like ".icon.a1B2c3" in the same folder. Sharing the
    // folder keeps the later rename within one file system, where it replaces the target in a
    // single step.
    static base::Result<PartialFile> create(const fs::path& target) {
        std::string name = ".";
        name += target.filename().string();
        name += ".XXXXXX";
        std::string pattern = (target.parent_path() / name).string();
        // mkstemp writes the chosen name back into pattern and creates the file exclusively, so
        // two downloads of the same target never share a temporary file.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return base::Error(std::string("cannot create '") + pattern + "': " + std::strerror(errno), errno);
        return PartialFile(fs::path(pattern), ::fdopen(fd, "wb"));
    }
    PartialFile(PartialFile&& other) noexcept = default;
    PartialFile& operator=(PartialFile&&) = delete;
    // A non-empty path_ means the file was not handed over: it is closed, then deleted. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~PartialFile() {
        if (!path_.empty()) {
            file_.reset();
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }

    std::FILE* file() const { return file_.get(); }

    base::Result<void> replace(const fs::path& target) {
        // The data is forced to disk before the rename, so that a crash cannot leave the target's
        // name on contents that were never written.
        const bool flushed = std::fflush(file_.get()) == 0 && ::fsync(::fileno(file_.get())) == 0;
        // release() gives up ownership before the close, because fclose ends the stream even when
        // it fails and the destructor must not close it again. path_ is still set here, so the
        // destructor removes the file.
        if (!flushed || std::fclose(file_.release()) != 0)
            return base::Error(std::string("cannot write '") + path_.string() + "': " + std::strerror(errno), errno);
        std::error_code code;
        fs::rename(path_, target, code);
        if (code)
            return base::Error(code.message() + ": '" + target.string() + "'", code.value());
        // From here on the destructor has nothing to remove.
        path_.clear();
        return {};
    }

private:
    PartialFile(fs::path path, std::FILE* file) : path_(std::move(path)), file_(file) {}

    fs::path path_;
    CurlPtr<std::FILE> file_;
};

// What one request leaves behind.
struct Exchange {
    CURL* handle = nullptr;
    std::FILE* body = nullptr;
    std::size_t received = 0;  // of the current answer, kept or dropped
    bool too_large = false;
};

std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    // An answer without a Content-Length passes the client's own size limit: it is counted here, and stopped.
    const std::size_t bytes = size * count;
    // received never exceeds kMaxFileBytes, so the subtraction cannot wrap. With a limit of
    // 4194304 and 4194300 received, 4 more bytes pass and 5 are refused.
    if (bytes > kMaxFileBytes - exchange->received) {
        exchange->too_large = true;
        // Returning less than was offered makes libcurl fail with a write error; too_large is what
        // tells download the real cause.
        return 0;
    }
    exchange->received += bytes;
    long status = 0;
    curl_easy_getinfo(exchange->handle, CURLINFO_RESPONSE_CODE, &status);
    // Only a successful answer's body is kept; redirect and error pages are read and dropped.
    if (status < 200 || status > 299)
        return bytes;
    // A short write, as on a full disk, returns a smaller count than was offered, and libcurl ends
    // the transfer with an error.
    return std::fwrite(data, size, count, exchange->body) * size;
}

// Every transfer under way, so that stop_downloads can wake it. Never destroyed: worker threads may still ask while
// the process exits.
struct Transfers {
    std::mutex mutex;
    std::unordered_set<CURLM*> running;
    // Set by stop_downloads and never reset.
    bool stopped = false;
};

Transfers& transfers() {
    static auto* const all = new Transfers;
    return *all;
}

// Takes the mutex, which is not recursive, so it must not be called while the lock is held.
bool downloads_stopped() {
    std::lock_guard lock(transfers().mutex);
    return transfers().stopped;
}

// curl_easy_perform, driven through a multi handle of its own that stop_downloads can wake at any moment.
CURLcode perform(CURL* handle) {
    const MultiPtr multi(curl_multi_init());
    if (multi == nullptr)
        return CURLE_OUT_OF_MEMORY;
    {
        // The check and the insert share one lock. A concurrent stop therefore either comes first
        // and is seen here, or comes later and finds this handle in the set.
        std::lock_guard lock(transfers().mutex);
        if (transfers().stopped)
            return CURLE_ABORTED_BY_CALLBACK;
        transfers().running.insert(multi.get());
    }
    // This value stands when the loop is left because of a stop or a failed poll; download asks
    // downloads_stopped() to tell the two apart.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
    } else {
        for (;;) {
            int active = 0;
            if (curl_multi_perform(multi.get(), &active) != CURLM_OK) {
                result = CURLE_FAILED_INIT;
                break;
            }
            if (active == 0) {
                int left = 0;
                const CURLMsg* message = curl_multi_info_read(multi.get(), &left);
                result = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
                break;
            }
            // A wakeup sent between the check and the poll is not lost: libcurl remembers it and
            // the next poll returns at once. The 1000 ms is only the longest single wait.
            if (downloads_stopped() || curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK)
                break;
        }
        curl_multi_remove_handle(multi.get(), handle);
    }
    // The handle leaves the set before multi is destroyed at return, so stop_downloads cannot wake
    // a freed handle.
    std::lock_guard lock(transfers().mutex);
    transfers().running.erase(multi.get());
    return result;
}

base::Error curl_error(CURLcode code, const char* detail) {
    std::string text = curl_easy_strerror(code);
    if (detail[0] != '\0')
        text += std::string(": ") + detail;
    return base::Error(std::move(text), code);
}

}  // namespace

base::Result<Origin> origin_of(std::string_view url) {
    init_curl_once();
    const CurlPtr<CURLU> parsed(curl_url());
    const std::string text(url);
    const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0);
    if (rc != CURLUE_OK)
        return base::Error(curl_url_strerror(rc), rc);
    return Origin{TRY(url_part(parsed.get(), CURLUPART_SCHEME, 0)), TRY(url_part(parsed.get(), CURLUPART_HOST, 0)),
                  TRY(url_part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT))};
}

// The loopback hosts are compared as literal text, so the name "localhost" does not count. An IPv6
// host comes from the URL parser in its brackets.
bool token_allowed(const Origin& first, const Origin& target) {
    const bool loopback = target.host == "127.0.0.1" || target.host == "[::1]";
    return first == target && (target.scheme == "https" || loopback);
}

base::Result<void> download(const fs::path& local_path, std::string_view url, std::optional<std::string_view> token,
                            const DownloadSettings& settings) {
    // 1. The URL and the token, before anything is sent.
    const Origin first = TRY(origin_of(url));
    if (token && !valid_header_value(*token))
        return base::Error("the access token holds a control character", CURLE_BAD_FUNCTION_ARGUMENT);
    // Comparing the origin with itself leaves only the https-or-loopback test. When it fails the
    // download goes on, without the token.
    if (token && !token_allowed(first, first)) {
        qm_logger::log(qm_logger::kWarning, kModule, "download_file_async", [&] {
            return "The access token is sent only over https; downloading from '" + first.host + "' without it";
        });
    }
    const CurlPtr<curl_slist> authorization(
        token ? curl_slist_append(nullptr, ("Authorization: Bearer " + std::string(*token)).c_str()) : nullptr);

    const CurlPtr<CURL> handle(curl_easy_init());
    if (handle == nullptr)
        return base::Error("cannot start an HTTP request", CURLE_FAILED_INIT);
    PartialFile partial = TRY(PartialFile::create(local_path));
    Exchange exchange{handle.get(), partial.file()};
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, user_agent().c_str());
    // Each redirect target is set as a new URL on this same handle, so the limit to http and https
    // holds for every hop.
    curl_easy_setopt(handle.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which would be unsafe with several threads.
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &write_body);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(handle.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFileBytes));

    // 2. Redirects are followed here rather than by the client, so each hop decides on the token itself.
    const auto deadline = std::chrono::steady_clock::now() + settings.total_timeout;
    std::string current(url);
    for (int hop = 0;; ++hop) {
        const Origin target = TRY(origin_of(current));
        const bool send_token = authorization != nullptr && token_allowed(first, target);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return curl_error(CURLE_OPERATION_TIMEDOUT, "the download took too long");
        curl_easy_setopt(handle.get(), CURLOPT_URL, current.c_str());
        // Set again on each hop, since a null list clears the header left from the hop before.
        curl_easy_setopt(handle.get(), CURLOPT_HTTPHEADER, send_token ? authorization.get() : nullptr);
        curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        detail[0] = '\0';
        // The size limit applies to each answer on its own, so a redirect page does not use up the
        // picture's share.
        exchange.received = 0;
        const CURLcode performed = perform(handle.get());
        if (performed == CURLE_ABORTED_BY_CALLBACK && downloads_stopped())
            return curl_error(performed, "downloads were stopped");
        if (performed == CURLE_FILESIZE_EXCEEDED || exchange.too_large) {
            const std::string message =
                "Refused a download larger than " + std::to_string(kMaxFileBytes) + " bytes from '" + current + "'";
            return base::Error(
                qm_logger::error_line(qm_logger::kError, kModule, "download_file_async", [&] { return message; }),
                CURLE_FILESIZE_EXCEEDED);
        }
        if (performed != CURLE_OK)
            return curl_error(performed, detail);

        long status = 0;
        curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299)
            return partial.replace(local_path);
        const char* location = nullptr;
        curl_easy_getinfo(handle.get(), CURLINFO_REDIRECT_URL, &location);
        // With max_redirects at 10, hops 0 to 9 may be followed, which allows 11 requests; a
        // redirect answer to the last one falls through to the request error. The location belongs
        // to the handle, so it is copied before the next transfer.
        if (is_redirect(status) && location != nullptr && hop < settings.max_redirects) {
            current = location;
            continue;
        }
        const std::string message = "Request Error: " + qm_common::status_with_reason(status);
        return base::Error(
            qm_logger::error_line(qm_logger::kError, kModule, "download_file_async", [&] { return message; }),
            static_cast<int>(status));
    }
}

// Only sets the flag and wakes the transfers; it does not wait for them to end. Holding the lock
// during the loop keeps the handles alive, as perform must take it to deregister one before
// destroying it.
void stop_downloads() {
    std::lock_guard lock(transfers().mutex);
    transfers().stopped = true;
    for (CURLM* multi : transfers().running)
        curl_multi_wakeup(multi);
}

}  // namespace vo_redi_zivir
