#pragma once
// Calendar dates of the user's desktop. The long form of a date in a locale, as the user's desktop
// writes it in running text ("Montag, 3. Januar 2011" in de-DE): the
// locale's full date style of the Gregorian calendar.

#include <string>

namespace platform {

// locale: a name such as "de-DE" or "ar-LB" (an empty or unknown name
// takes the root locale's form); month 1 to 12. Empty when the date or the
// locale cannot be formatted. Thread-safe.
std::u16string FormatLongDate(const std::u16string& locale, int year, int month, int day);

// Today's date in the local time zone: year, month 1 to 12, day, weekday
// 0 (Sunday) to 6. False when the clock cannot be read.
bool LocalDate(int& year, int& month, int& day, int& weekday);

}  // namespace platform
