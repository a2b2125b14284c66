/*
 * Makes time-ordered UUIDs from a clock reading, a counter and random bits. next() reads the
 * clock, next_at() advances last_ under the mutex, and format_record_id() packs the result into
 * text. The order rests on that state, which separate generators do not share, so new_record_id()
 * uses one generator for the whole process.
 */
#include <qm_common/record_id.hpp>

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace qm_common {

namespace {

constexpr std::uint64_t kCounterBits = 42;
constexpr std::uint64_t kCounterMax = (std::uint64_t{1} << kCounterBits) - 1;
// One bit less than the counter holds, so a fresh start leaves at least 2^41 steps before the
// counter is full.
constexpr std::uint64_t kFreshCounterMask = (std::uint64_t{1} << (kCounterBits - 1)) - 1;
constexpr std::uint64_t kTimeMask = (std::uint64_t{1} << 48U) - 1;

// Random bits from the kernel; blocks only until the kernel's generator is seeded at boot.
std::uint64_t random_bits() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    // getrandom may be interrupted or return fewer bytes than asked, so the loop goes on until all
    // eight are filled.
    for (std::size_t filled = 0; filled < sizeof value;) {
        const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            std::perror("getrandom");
            std::abort();
        }
        filled += static_cast<std::size_t>(got);
    }
    return value;
}

}  // namespace

RecordIdClock advance_record_id_clock(const std::optional<RecordIdClock>& last, std::int64_t now_unix_ms,
                                      std::uint64_t fresh_counter) {
    const std::uint64_t now = now_unix_ms < 0 ? 0 : static_cast<std::uint64_t>(now_unix_ms) & kTimeMask;
    fresh_counter &= kFreshCounterMask;
    if (!last || now > last->unix_ms)
        return {now, fresh_counter};
    // With last at {1000, 7} and the clock at 990 the result is {1000, 8}; a full counter gives
    // {1001, fresh_counter}, which still sorts later.
    if (last->counter < kCounterMax)
        return {last->unix_ms, last->counter + 1};
    return {last->unix_ms + 1, fresh_counter};
}

std::string format_record_id(const RecordIdClock& clock, std::uint32_t random_tail) {
    // Layout: 48 bits of time, version 7, the counter's top 12 bits (rand_a), variant 10, the counter's low
    // 30 bits and 32 random bits (rand_b).
    const std::uint64_t high = (clock.unix_ms & kTimeMask) << 16U | 0x7000U | ((clock.counter >> 30U) & 0xFFFU);
    // The counter is split with its high bits first, so within one millisecond a larger counter
    // sorts later in the text. The variant makes the fourth group start with 8, 9, a or b.
    const std::uint64_t low =
        std::uint64_t{0b10} << 62U | (clock.counter & 0x3FFFFFFFU) << 32U | std::uint64_t{random_tail};
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32U),
                  static_cast<unsigned>((high >> 16U) & 0xFFFFU), static_cast<unsigned>(high & 0xFFFFU),
                  static_cast<unsigned>(low >> 48U), static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text;
}

std::string RecordIdGenerator::next() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return next_at(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::string RecordIdGenerator::next_at(std::int64_t now_unix_ms) {
    // One draw for the counter's fresh start (41 bits used), one for the 32 random bits at the end.
    const std::uint64_t fresh_counter = random_bits();
    const std::uint64_t tail = random_bits();
    RecordIdClock clock;
    {
        // Reading and replacing last_ must be one step, or two threads could get the same time and
        // counter.
        std::lock_guard lock(mutex_);
        last_ = advance_record_id_clock(last_, now_unix_ms, fresh_counter);
        clock = *last_;
    }
    return format_record_id(clock, static_cast<std::uint32_t>(tail));
}

std::string new_record_id() {
    static RecordIdGenerator generator;
    return generator.next();
}

}  // namespace qm_common
