#include "sgutil/time/calendar.h"

namespace sgutil {

SG_DEFINE_EXCEPTION(CInvalidDateException, CLogicException,
                    u"A date or time was specified with members outside their normal ranges.")

namespace {

const CCalendar::SDescriptor kDefaultDescriptor{};

bool IsValidRule(const CCalendar::SRule& rule) {
  return rule.month >= 0 && rule.month <= 11 && rule.day >= 1 && rule.day <= 31 &&
         rule.weekday >= -1 && rule.weekday <= 6;
}

}  // namespace

CCalendar::CCalendar() : m_descriptor(&kDefaultDescriptor) {}

CCalendar::CCalendar(const SDescriptor& descriptor) : m_descriptor(&descriptor) {
  // The rules index the month table; only a zone with daylight saving reads
  // them.
  if (descriptor.daylightOffsetMinutes != 0 &&
      !(IsValidRule(descriptor.start) && IsValidRule(descriptor.end))) {
    throw CInvalidDateException(u"calendar", __LINE__);
  }
}

}  // namespace sgutil
