/*
 * Draws random bytes from the kernel's getrandom and turns them into text over a given set of
 * symbols. Text is made by mapping each byte to a symbol and discarding those that would favour
 * some symbols.
 */
#include <os/random.hpp>

#include <sys/random.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace os {

base::Result<std::string> random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    std::size_t filled = 0;
    while (filled < count) {
        // The kernel may deliver fewer bytes than asked for, so the loop continues from where it
        // stopped.
        ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return base::Error(std::string("No random bytes: ") + std::strerror(errno), errno);
        }
        filled += static_cast<std::size_t>(got);
    }
    return bytes;
}

base::Result<std::string> random_text(std::size_t length, std::string_view symbols) {
    assert(!symbols.empty() && symbols.size() <= 256 && "random_text needs 1 to 256 symbols");
    // Bytes at or above the largest multiple of the symbol count are drawn again, so every symbol is equally likely.
    const std::size_t accepted_below = 256 - 256 % symbols.size();
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        // The 8 spare bytes make up for a few discarded ones. Any surplus is dropped.
        std::string batch = TRY(random_bytes(length - text.size() + 8));
        for (unsigned char byte : batch) {
            if (byte < accepted_below && text.size() < length)
                text.push_back(symbols[byte % symbols.size()]);
        }
    }
    return text;
}

}  // namespace os
