// Date facility: the local date and time as seconds since 1970, and its text.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// The local date and time now, in seconds since 1970-01-01 00:00:00 as the
// local clock reads it. Headless: TINYDESK_DATE at the start of the run
// (default 2026-01-01 00:00:00), moving on with the virtual clock.
std::int64_t date_now();

// The date by a mask: %yyyy the year in four digits, %yy its last two, %mm
// the month, %dd the day, %hh the hours (00 to 23), %ii the minutes and %ss
// the seconds, each in two digits; everything else is copied as it stands.
Text date_format(const Text& mask, std::int64_t date);

}  // namespace tinydesk
