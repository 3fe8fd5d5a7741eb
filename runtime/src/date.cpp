/*
 * Turns a count of seconds from 1970-01-01 into text by a mask. date_format splits the count into
 * calendar fields with civil_from, then walks the mask, putting zero-padded numbers in place of
 * the tokens and copying other characters.
 */
#include "tinydesk/date.h"

#include <cstdio>
#include <iterator>

#include "backend/backend.h"

namespace tinydesk {

namespace {
struct Civil {
    std::int64_t year;
    int month, day, hours, minutes, seconds;
};

// The calendar date of a day count from 1970-01-01, proleptic Gregorian, for
// any day before or after (Howard Hinnant's days-to-civil).
Civil civil_from(std::int64_t date) {
    // Division cuts toward zero, so a negative remainder borrows a day: -1 becomes day -1, second
    // 86399, which is 1969-12-31 23:59:59.
    std::int64_t days = date / 86400, in_day = date % 86400;
    if (in_day < 0) {
        in_day += 86400;
        --days;
    }
    // Counts from 0000-03-01 instead: with years starting in March, the leap day comes last. Day 0
    // gives era 4, year 369 of it, day 306, shifted month 10, so January 1; January and February
    // add one to the year, 1970.
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t of_era = days - era * 146097;
    const std::int64_t year_of_era = (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;
    const std::int64_t day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
    const auto day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    const auto month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day, static_cast<int>(in_day / 3600),
            static_cast<int>(in_day / 60 % 60), static_cast<int>(in_day % 60)};
}

Text digits(std::int64_t value, int count) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*lld", count, static_cast<long long>(value));
    return text;
}
}  // namespace

std::int64_t date_now() { return backend().local_date(); }

Text date_format(const Text& mask, std::int64_t date) {
    const Civil when = civil_from(date);
    // The first match wins, so %yyyy must stand before %yy, or 2024 would come out as "24yy".
    const struct {
        const char* token;
        std::int64_t value;
        int count;
    } fields[] = {{"%yyyy", when.year, 4}, {"%yy", when.year % 100, 2}, {"%mm", when.month, 2},
                  {"%dd", when.day, 2},    {"%hh", when.hours, 2},      {"%ii", when.minutes, 2},
                  {"%ss", when.seconds, 2}};
    Text text;
    for (std::size_t at = 0; at < mask.size();) {
        bool replaced = false;
        for (const auto& field : fields) {
            if (mask.compare(at, Text(field.token).size(), field.token) == 0) {
                text += digits(field.value < 0 ? -field.value : field.value, field.count);
                at += Text(field.token).size();
                replaced = true;
                break;
            }
        }
        if (!replaced) text += mask[at++];
    }
    return text;
}

}  // namespace tinydesk
