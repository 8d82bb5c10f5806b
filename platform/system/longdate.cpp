#include "platform/system/longdate.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <array>
#include <ctime>
#include <memory>

namespace platform {

namespace {

struct SDateFormatCloser {
  void operator()(UDateFormat* format) const { udat_close(format); }
};
struct SCalendarCloser {
  void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};

}  // namespace

std::u16string FormatLongDate(const std::u16string& locale, int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return {};
  std::string name;
  for (char16_t c : locale) {
    if (c >= 0x80) return {};
    name.push_back(c == u'-' ? '_' : static_cast<char>(c));
  }
  UErrorCode status = U_ZERO_ERROR;
  // The date is a calendar day, not an instant: it is formatted in UTC so
  // that no time zone moves it to a neighbouring day.
  static const UChar kUtc[] = {u'U', u'T', u'C', 0};
  std::unique_ptr<UCalendar, SCalendarCloser> calendar(
      ucal_open(kUtc, 3, name.c_str(), UCAL_GREGORIAN, &status));
  if (U_FAILURE(status)) return {};
  ucal_clear(calendar.get());
  ucal_setDate(calendar.get(), year, month - 1, day, &status);
  const UDate when = ucal_getMillis(calendar.get(), &status);
  if (U_FAILURE(status)) return {};
  std::unique_ptr<UDateFormat, SDateFormatCloser> format(
      udat_open(UDAT_NONE, UDAT_FULL, name.c_str(), kUtc, 3, nullptr, 0, &status));
  if (U_FAILURE(status)) return {};
  // The format takes the locale's own calendar (Buddhist, Persian, Islamic
  // ...) unless it is given ours: the year must be the Gregorian one.
  udat_setCalendar(format.get(), calendar.get());
  std::array<UChar, 128> buffer{};
  const int32_t length = udat_format(format.get(), when, buffer.data(),
                                     static_cast<int32_t>(buffer.size()), nullptr, &status);
  if (U_FAILURE(status) || length <= 0) return {};
  return std::u16string(buffer.data(), static_cast<size_t>(length));
}

bool LocalDate(int& year, int& month, int& day, int& weekday) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return false;
  year = local.tm_year + 1900;
  month = local.tm_mon + 1;
  day = local.tm_mday;
  weekday = local.tm_wday;
  return true;
}

}  // namespace platform
