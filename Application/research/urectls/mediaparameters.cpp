/*
 * Reads a clip's range out of the query of a media location, and builds the parameters and file
 * URL that open a document at a page or named destination. ParseVideoQuery splits the query and
 * hands times to ParseClipTime and frame numbers to MediaDigits; a malformed number gives an empty
 * optional, and its range then stays as constructed. DocumentFileUrl joins the encoded path to the
 * text from DocumentOpenParameters. The functions share no state.
 */
#include "urectls/mediaparameters.h"

#include <limits>
#include <vector>

#include "platform/system/utf.h"

namespace urectls {

namespace {

bool MediaIsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

// A run of 1 to maxDigits digits; nothing for another text.
std::optional<int64_t> MediaDigits(std::u16string_view text, size_t maxDigits) {
  // The cap counts leading zeros too, and with the 10 digits at most asked for here the value
  // cannot overflow.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  int64_t value = 0;
  for (const char16_t unit : text) {
    if (!MediaIsDigit(unit)) return std::nullopt;
    value = value * 10 + (unit - u'0');
  }
  return value;
}

// Folds only A to Z, so the result does not depend on the locale.
bool MediaSameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char16_t unit) {
      return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::u16string MediaDecimal(uint64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

// Takes hours:minutes:seconds with an optional fraction and counts in units of 100 nanoseconds:
// 0:01:02.5 gives 600,000,000 + 20,000,000 + 5,000,000 = 625,000,000. A third colon stays in the
// seconds part, where MediaDigits rejects it.
std::optional<int64_t> ParseClipTime(std::u16string_view text) {
  const size_t first = text.find(u':');
  if (first == std::u16string_view::npos) return std::nullopt;
  const size_t second = text.find(u':', first + 1);
  if (second == std::u16string_view::npos) return std::nullopt;
  std::u16string_view secondsPart = text.substr(second + 1);
  std::u16string_view fraction;
  const size_t dot = secondsPart.find(u'.');
  if (dot != std::u16string_view::npos) {
    fraction = secondsPart.substr(dot + 1);
    secondsPart = secondsPart.substr(0, dot);
    if (fraction.empty()) return std::nullopt;
  }
  const std::optional<int64_t> hours = MediaDigits(text.substr(0, first), 8);
  const std::optional<int64_t> minutes = MediaDigits(text.substr(first + 1, second - first - 1), 2);
  const std::optional<int64_t> seconds = MediaDigits(secondsPart, 2);
  if (!hours || !minutes || !seconds || *minutes >= 60 || *seconds >= 60) return std::nullopt;
  int64_t ticks = 0;
  if (!fraction.empty()) {
    const std::optional<int64_t> digits = MediaDigits(fraction, 7);
    if (!digits) return std::nullopt;
    ticks = *digits;
    // Scales the fraction to seven places, so that .5 becomes 5,000,000 and .05 becomes 500,000.
    for (size_t i = fraction.size(); i < 7; ++i) ticks *= 10;
  }
  // At most 99,999,999 hours: 3.6e18 units, inside 64 bits.
  return *hours * 36'000'000'000 + *minutes * 600'000'000 + *seconds * 10'000'000 + ticks;
}

SVideoQuery ParseVideoQuery(std::u16string_view location) {
  SVideoQuery query;
  const size_t mark = location.find(u'?');
  if (mark == std::u16string_view::npos) return query;
  std::u16string_view rest = location.substr(mark + 1);
  // Values are only collected in the loop and parsed after it, so the order of the names is free
  // and a repeated name keeps its last value.
  std::optional<std::u16string_view> startTime, duration, startFrame, frames;
  while (!rest.empty()) {
    const size_t end = rest.find(u'&');
    const std::u16string_view pair = rest.substr(0, end);
    // The test for npos is needed: npos + 1 wraps to 0, which would leave rest unchanged and the
    // loop endless.
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    const size_t equals = pair.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    const std::u16string_view name = pair.substr(0, equals);
    const std::u16string_view value = pair.substr(equals + 1);
    if (MediaSameName(name, u"SegmentFormat")) {
      query.segmentFormat = MediaSameName(value, u"time")     ? kSegmentTime
                            : MediaSameName(value, u"sample") ? kSegmentSample
                                                              : kSegmentFrame;
    } else if (MediaSameName(name, u"StartTime")) {
      startTime = value;
    } else if (MediaSameName(name, u"Duration")) {
      duration = value;
    } else if (MediaSameName(name, u"StartFrame")) {
      startFrame = value;
    } else if (MediaSameName(name, u"Frames")) {
      frames = value;
    }
  }
  // A range needs both halves; if one is absent or malformed, neither field is set.
  if (startTime && duration) {
    const std::optional<int64_t> start = ParseClipTime(*startTime);
    const std::optional<int64_t> length = ParseClipTime(*duration);
    if (start && length) {
      query.start = *start;
      query.duration = *length;
    }
  }
  if (startFrame && frames) {
    const std::optional<int64_t> first = MediaDigits(*startFrame, 10);
    const std::optional<int64_t> count = MediaDigits(*frames, 10);
    constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
    // Ten digits can exceed 32 bits, so the limit is tested before narrowing: 2147483647 is taken,
    // 2147483648 is not.
    if (first && count && *first <= kLargest && *count <= kLargest) {
      query.startFrame = static_cast<int32_t>(*first);
      query.frames = static_cast<int32_t>(*count);
    }
  }
  return query;
}

// Works on UTF-8 bytes, so one character can give several escapes: é becomes %C3%A9. The slash
// stays plain to keep a path's separators.
std::u16string PercentEncode(std::u16string_view text) {
  const std::string bytes = platform::ToUtf8(std::u16string(text));
  static const char kHex[] = "0123456789ABCDEF";
  std::u16string encoded;
  for (const char byte : bytes) {
    // Where char is signed, bytes from 0x80 up would otherwise give negative indexes into kHex.
    const auto unit = static_cast<unsigned char>(byte);
    const bool plain = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') ||
                       (unit >= '0' && unit <= '9') || unit == '-' || unit == '.' || unit == '_' ||
                       unit == '~' || unit == '/';
    if (plain) {
      encoded += static_cast<char16_t>(unit);
    } else {
      encoded += u'%';
      encoded += static_cast<char16_t>(kHex[unit >> 4]);
      encoded += static_cast<char16_t>(kHex[unit & 0xF]);
    }
  }
  return encoded;
}

// Page 0 stands for no page. Page 3 with destination "ch 1" gives nameddest=ch%201&page=3.
std::u16string DocumentOpenParameters(uint32_t page, std::u16string_view namedDestination) {
  if (page == 0 && namedDestination.empty()) return u"page=1";
  std::u16string parameters;
  if (!namedDestination.empty()) parameters = u"nameddest=" + PercentEncode(namedDestination);
  if (page != 0) {
    if (!parameters.empty()) parameters += u"&";
    parameters += u"page=" + MediaDecimal(page);
  }
  return parameters;
}

std::u16string DocumentFileUrl(std::u16string_view path, bool showPanes, uint32_t page,
                               std::u16string_view namedDestination) {
  // The path is encoded before the # is added, so a # inside it becomes %23 and cannot start the
  // fragment early.
  return u"file://" + PercentEncode(path) + u"#" +
         (showPanes ? u"toolbar=1&navpanes=1" : u"toolbar=0&navpanes=0") + u"&" +
         DocumentOpenParameters(page, namedDestination);
}

}  // namespace urectls
