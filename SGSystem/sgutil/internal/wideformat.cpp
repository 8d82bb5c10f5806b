/*
 * Turns a printf-style wide format and its arguments into UTF-16 text of bounded length. The main
 * loop copies plain text up to the next '%', has the specification parsed, reads the matching
 * argument and appends the result. Numbers go to snprintf under a rebuilt narrow format and are
 * widened afterwards, while strings and characters are cut and padded here. The stages advance one
 * shared argument list, so they must read it in the order width, precision, value, each with its
 * promoted type; a wrong type would put the later arguments out of step.
 */
#include "sgutil/internal/wideformat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/system/codepage.h"

namespace sgutil::internal {

namespace {

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize, kLongDouble, kWide, kInt32 };

// One parsed conversion. -1 means that no width or precision was given, which must stay distinct
// from 0: "%.0f" prints no decimals, "%f" prints six.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  Length length = Length::kNone;
  char16_t conversion = 0;
};

// Appends up to a limit; everything past it is dropped.
class COutput {
 public:
  explicit COutput(std::size_t limit) : m_limit(limit) {}
  bool Full() const { return m_text.size() >= m_limit; }
  void Append(std::u16string_view text) {
    // The inner min keeps the unsigned subtraction from wrapping. With a limit of 10 and 8 units
    // held, "abcd" is cut to "ab".
    m_text.append(text.substr(0, m_limit - std::min(m_limit, m_text.size())));
  }
  void AppendRepeated(std::size_t count, char16_t c) {
    m_text.append(std::min(count, m_limit - std::min(m_limit, m_text.size())), c);
  }
  std::u16string Take() { return std::move(m_text); }

 private:
  std::size_t m_limit;
  std::u16string m_text;
};

// The first call has no output buffer and only measures; the second fills a buffer of that size. A
// failed conversion gives an empty string, not a partly filled one.
std::u16string FromNarrow(std::string_view text) {
  if (text.empty()) return {};
  const platform::ConversionResult needed =
      platform::MultiByteToWideChar(platform::kCodePageThreadAnsi, text, {}, false);
  std::u16string wide(needed.count, u'\0');
  const platform::ConversionResult written =
      platform::MultiByteToWideChar(platform::kCodePageThreadAnsi, text, wide, false);
  wide.resize(written.error == 0 ? written.count : 0);
  return wide;
}

std::u16string_view WideUpTo(const char16_t* text, int precision) {
  std::size_t length = 0;
  // The precision is tested before the unit is read, so a text without a terminator is fine as
  // long as the precision does not exceed its length. "%.3s" of "abcdef" gives "abc".
  while ((precision < 0 || length < static_cast<std::size_t>(precision)) && text[length] != 0) {
    ++length;
  }
  return std::u16string_view(text, length);
}

std::string_view NarrowUpTo(const char* text, int precision) {
  std::size_t length = 0;
  while ((precision < 0 || length < static_cast<std::size_t>(precision)) && text[length] != 0) {
    ++length;
  }
  return std::string_view(text, length);
}

// The width counts UTF-16 units and is a minimum: "%5s" of "abc" gets two spaces in front, "%-5s"
// two behind, and a longer text is not cut. The '0' flag has no effect here; the padding is
// spaces.
void AppendPadded(COutput& out, const Spec& spec, std::u16string_view text) {
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t padding = width > text.size() ? width - text.size() : 0;
  const bool left = spec.flags.find('-') != std::string::npos;
  if (!left) out.AppendRepeated(padding, u' ');
  out.Append(text);
  if (left) out.AppendRepeated(padding, u' ');
}

// Formats one number with the C library; flags, width and precision are ASCII.
template <class T>
void AppendNumber(COutput& out, const Spec& spec, const char* lengthModifier, T value) {
  std::string narrow = "%" + spec.flags;
  if (spec.width >= 0) narrow += std::to_string(spec.width);
  if (spec.precision >= 0) narrow += "." + std::to_string(spec.precision);
  narrow += lengthModifier;
  narrow += static_cast<char>(spec.conversion);
  // The first snprintf only measures. The buffer needs one more place for the terminator, which
  // the resize removes again. A size of 0 is a valid result (zero under "%.0d"), and adds nothing,
  // as a failure does.
  const int size = std::snprintf(nullptr, 0, narrow.c_str(), value);
  if (size <= 0) return;
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), narrow.c_str(), value);
  text.resize(static_cast<std::size_t>(size));
  out.Append(std::u16string(text.begin(), text.end()));
}

// The list is passed by reference so that the caller goes on after the argument read here.
// Arguments shorter than int arrive promoted, so they are read as int and then narrowed: 300 under
// "%hhd" prints 44.
void AppendSigned(COutput& out, const Spec& spec, va_list& arguments) {
  switch (spec.length) {
    case Length::kChar:
      return AppendNumber(out, spec, "",
                          static_cast<int>(static_cast<signed char>(va_arg(arguments, int))));
    case Length::kShort:
      return AppendNumber(out, spec, "",
                          static_cast<int>(static_cast<short>(va_arg(arguments, int))));
    case Length::kLong:
      return AppendNumber(out, spec, "l", va_arg(arguments, long));
    case Length::kLongLong:
      return AppendNumber(out, spec, "ll", va_arg(arguments, long long));
    case Length::kSize:
      return AppendNumber(out, spec, "ll", static_cast<long long>(va_arg(arguments, ptrdiff_t)));
    default:
      return AppendNumber(out, spec, "", va_arg(arguments, int));
  }
}

// The unsigned counterpart narrows in the same way: an argument of -1 under "%hu" prints 65535.
// Lengths without a case of their own, such as I32, read a plain unsigned.
void AppendUnsigned(COutput& out, const Spec& spec, va_list& arguments) {
  switch (spec.length) {
    case Length::kChar:
      return AppendNumber(
          out, spec, "",
          static_cast<unsigned>(static_cast<unsigned char>(va_arg(arguments, unsigned))));
    case Length::kShort:
      return AppendNumber(
          out, spec, "",
          static_cast<unsigned>(static_cast<unsigned short>(va_arg(arguments, unsigned))));
    case Length::kLong:
      return AppendNumber(out, spec, "l", va_arg(arguments, unsigned long));
    case Length::kLongLong:
      return AppendNumber(out, spec, "ll", va_arg(arguments, unsigned long long));
    case Length::kSize:
      return AppendNumber(out, spec, "ll",
                          static_cast<unsigned long long>(va_arg(arguments, size_t)));
    default:
      return AppendNumber(out, spec, "", va_arg(arguments, unsigned));
  }
}

// Reads "%[flags][width][.precision][length]conversion" from position (just
// after the '%'); false when the conversion is not one of ours.
bool ParseSpec(std::u16string_view format, std::size_t& position, Spec& spec, va_list& arguments,
               int cap) {
  // A leading 0 is taken here as a flag, so "%05d" has the flag '0' and the width 5.
  while (position < format.size() &&
         std::u16string_view(u"-+ #0").find(format[position]) != std::u16string_view::npos) {
    spec.flags += static_cast<char>(format[position++]);
  }
  // A number of the format, or one taken from the arguments for '*';
  // nothing when there is neither.
  auto readNumber = [&]() -> std::optional<long long> {
    if (position < format.size() && format[position] == u'*') {
      ++position;
      return va_arg(arguments, int);
    }
    if (position >= format.size() || format[position] < u'0' || format[position] > u'9') {
      return std::nullopt;
    }
    long long value = 0;
    while (position < format.size() && format[position] >= u'0' && format[position] <= u'9') {
      // Clamping after each digit keeps a long run of digits from overflowing. With a cap of 100,
      // "2500" goes 2, 25, 100, 100.
      value = std::min<long long>(value * 10 + (format[position++] - u'0'), cap);
    }
    return value;
  };
  if (const std::optional<long long> width = readNumber()) {
    // A negative width from an argument means left alignment.
    if (*width < 0) spec.flags += '-';
    spec.width = static_cast<int>(std::min<long long>(*width < 0 ? -*width : *width, cap));
  }
  if (position < format.size() && format[position] == u'.') {
    ++position;
    // A negative precision from an argument counts as none.
    const long long precision = readNumber().value_or(0);
    spec.precision = precision < 0 ? -1 : static_cast<int>(std::min<long long>(precision, cap));
  }

  const std::u16string_view rest = format.substr(position);
  auto take = [&](std::u16string_view prefix, Length length) {
    if (rest.substr(0, prefix.size()) != prefix) return false;
    position += prefix.size();
    spec.length = length;
    return true;
  };
  // The first match ends the chain, so longer prefixes must come before their own beginnings: were
  // "I" tried before "I64", the 6 would be taken for the conversion.
  take(u"I64", Length::kLongLong) || take(u"I32", Length::kInt32) || take(u"hh", Length::kChar) ||
      take(u"ll", Length::kLongLong) || take(u"h", Length::kShort) || take(u"l", Length::kLong) ||
      take(u"w", Length::kWide) || take(u"L", Length::kLongDouble) || take(u"I", Length::kSize) ||
      take(u"z", Length::kSize) || take(u"t", Length::kSize) || take(u"j", Length::kLongLong);
  if (position >= format.size()) return false;
  // The position moves past the character even when it is unknown, so the caller's copy of the
  // failed specification includes it.
  spec.conversion = format[position++];
  return std::u16string_view(u"diouxXcCsSeEfFgGaApn").find(spec.conversion) !=
         std::u16string_view::npos;
}

}  // namespace

std::u16string FormatWide(const char16_t* format, va_list arguments, std::size_t maxUnits) {
  COutput out(maxUnits);
  if (!format) return out.Take();
  // The helpers advance this copy, which leaves the caller's list where it was; it needs its own
  // va_end, so the loop is left by break, not by return.
  va_list args;
  va_copy(args, arguments);
  const std::u16string_view text(format);
  const int cap = static_cast<int>(std::min<std::size_t>(maxUnits, 0x7FFFFFFF));
  std::size_t position = 0;
  while (position < text.size() && !out.Full()) {
    const std::size_t percent = text.find(u'%', position);
    // Without a further '%', percent is npos and the count exceeds what is left, so substr yields
    // the whole rest.
    out.Append(text.substr(position, percent - position));
    if (percent == std::u16string_view::npos) break;
    position = percent + 1;
    if (position < text.size() && text[position] == u'%') {
      out.Append(u"%");
      ++position;
      continue;
    }
    Spec spec;
    if (!ParseSpec(text, position, spec, args, cap)) {
      // After an unknown conversion the type of its argument is unknown too, so nothing more can
      // be read from the list. "%q %d" therefore comes out unchanged.
      out.Append(text.substr(percent, position - percent));
      out.Append(text.substr(position));
      break;
    }
    const bool narrowString = spec.length == Length::kShort;
    const bool wideString = spec.length == Length::kLong || spec.length == Length::kWide;
    switch (spec.conversion) {
      case u'd':
      case u'i':
        AppendSigned(out, spec, args);
        break;
      case u'o':
      case u'u':
      case u'x':
      case u'X':
        AppendUnsigned(out, spec, args);
        break;
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (spec.length == Length::kLongDouble) {
          AppendNumber(out, spec, "L", va_arg(args, long double));
        } else {
          AppendNumber(out, spec, "", va_arg(args, double));
        }
        break;
      case u'p': {
        spec.length = Length::kNone;
        AppendNumber(out, spec, "", va_arg(args, void*));
        break;
      }
      case u'n':
        // The pointer is still read, to keep later conversions in step with their arguments.
        va_arg(args, void*);
        break;
      case u'c':
      case u'C': {
        // Narrow and wide characters both arrive promoted to int, so one read serves both. A zero
        // character is kept as one unit.
        const int value = va_arg(args, int);
        const bool narrow = spec.conversion == u'C' ? !wideString : narrowString;
        const std::u16string character = narrow
                                             ? FromNarrow(std::string(1, static_cast<char>(value)))
                                             : std::u16string(1, static_cast<char16_t>(value));
        AppendPadded(out, spec, character);
        break;
      }
      default: {  // s, S
        const bool narrow = spec.conversion == u'S' ? !wideString : narrowString;
        if (narrow) {
          const char* value = va_arg(args, const char*);
          // Both branches become a view. The converted string behind it is a temporary that lives
          // until AppendPadded returns. The precision counts bytes before conversion, the width
          // UTF-16 units after it.
          AppendPadded(out, spec,
                       value ? FromNarrow(NarrowUpTo(value, spec.precision))
                             : WideUpTo(u"(null)", spec.precision));
        } else {
          const char16_t* value = va_arg(args, const char16_t*);
          AppendPadded(out, spec, WideUpTo(value ? value : u"(null)", spec.precision));
        }
        break;
      }
    }
  }
  va_end(args);
  return out.Take();
}

}  // namespace sgutil::internal
