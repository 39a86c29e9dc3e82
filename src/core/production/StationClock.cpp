// SPDX-License-Identifier: Apache-2.0
// UTC time stamps from the standard library's calendar.
#include "core/production/StationClock.h"

#include "core/text/FormattedText.h"

namespace lorvane {

// Formats a time point as UTC text by splitting it into a calendar day and the time since that
// day's midnight. UtcClock::Now passes it the system clock's time.
std::string UtcTimeText(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    // Rounds down, not towards zero, so the time of day stays non-negative even before 1970.
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss clock{milliseconds - day};
    return FormattedText(
        "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
}

}  // namespace lorvane
