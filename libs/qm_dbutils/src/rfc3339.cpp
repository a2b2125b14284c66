#include <qm_dbutils/rfc3339.hpp>

#include <cstdio>

namespace qm_dbutils {

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto nanos = duration_cast<nanoseconds>(time.time_since_epoch());
    const sys_days day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(nanos - day.time_since_epoch())};
    // Floor, not truncation: a time before 1970 still gets a fraction in [0, 1) s.
    const long long fraction = (nanos - floor<seconds>(nanos)).count();

    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
                      static_cast<long long>(clock.seconds().count()));
    if (fraction % 1'000'000 == 0 && fraction != 0)
        length += std::snprintf(text + length, sizeof text - length, ".%03lld", fraction / 1'000'000);
    else if (fraction % 1'000 == 0 && fraction != 0)
        length += std::snprintf(text + length, sizeof text - length, ".%06lld", fraction / 1'000);
    else if (fraction != 0)
        length += std::snprintf(text + length, sizeof text - length, ".%09lld", fraction);
    return std::string(text, length) + "+00:00";
}

std::string rfc3339_utc_now() {
    return rfc3339_utc(std::chrono::system_clock::now());
}

}  // namespace qm_dbutils
