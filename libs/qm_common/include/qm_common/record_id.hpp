#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace qm_common {

// A new UUID version 7 in lower-case hyphenated text (36 characters). Ids of one process increase strictly in
// text order, also when the clock steps back; a clock before 1970 counts as 1970.
std::string new_record_id();

// The time and counter of one id: 48 bits of Unix milliseconds and a 42-bit counter.
struct RecordIdClock {
    std::uint64_t unix_ms = 0;
    std::uint64_t counter = 0;
    bool operator==(const RecordIdClock&) const = default;
};

// The next time and counter after `last`: a new millisecond restarts the counter at `fresh_counter` (41 bits);
// the same or an earlier millisecond keeps the last one and counts on; a full counter moves to the next
// millisecond and restarts.
RecordIdClock advance_record_id_clock(const std::optional<RecordIdClock>& last, std::int64_t now_unix_ms,
                                      std::uint64_t fresh_counter);

// The text of the id with that time and counter and 32 further random bits.
std::string format_record_id(const RecordIdClock& clock, std::uint32_t random_tail);

// The generator state behind new_record_id; the process has one, tests make their own.
class RecordIdGenerator {
public:
    std::string next();
    // The same at a given clock reading, in Unix milliseconds.
    std::string next_at(std::int64_t now_unix_ms);

private:
    std::mutex mutex_;
    std::optional<RecordIdClock> last_;
};

}  // namespace qm_common
