/*
 * Parses the text of an override rule into two sides, each a list of alternative code sequences
 * with optional conditions. CRuleReader turns the value into tokens, dropping spaces and comments
 * between them, and ReadSide collects tokens into alternatives until one comes that cannot
 * continue the side. ParseOverrideRule runs ReadSide twice on the same reader, so the second side
 * starts right after the separator that ended the first. A caller gets both sides filled or, on
 * false, four empty lists.
 */
#include "fenkbase/conversion/overriderule.h"

#include <cstdint>
#include <optional>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

namespace {

constexpr char16_t kNumberOpen = 0x0874;
constexpr char16_t kNumberClose = 0x0875;
constexpr char16_t kHexadecimal = 0x0807;
constexpr char16_t kConditionsOpen = 0x087E;
constexpr char16_t kConditionsClose = 0x087F;
constexpr char16_t kAlternative = 0x0217;
constexpr char16_t kSideSeparator = 0x0185;
constexpr char16_t kConditionSeparator = 0x0844;
constexpr char16_t kNameValueSeparator = 0x0841;
constexpr char16_t kCommentOpen = 0xFB50;
constexpr char16_t kCommentClose = 0xFB51;
constexpr char16_t kEndCode = 0xFB6A;

// The value of a digit code in the radix, if it is one.
std::optional<uint32_t> DigitValue(char16_t code, bool hexadecimal) {
  // The digit codes run from 1 to 9 with 0 last, so 0x0834 is 1 and 0x083D is 0. In hexadecimal
  // 0x0800 and 0x081A both give 10, and 0x0805 and 0x081F both give 15.
  if (code >= 0x0834 && code <= 0x083C) return code - 0x0834 + 1;
  if (code == 0x083D) return 0;
  if (!hexadecimal) return std::nullopt;
  if (code >= 0x0800 && code <= 0x0805) return code - 0x0800 + 10;
  if (code >= 0x081A && code <= 0x081F) return code - 0x081A + 10;
  return std::nullopt;
}

bool IsCapital(char16_t code) { return code >= 0x0800 && code <= 0x0819; }

enum class EToken { Code, Conditions, Alternative, SideSeparator, Mark, End, Invalid };

struct SToken {
  EToken kind = EToken::End;
  char16_t code = 0;
  OverrideConditions conditions{};
};

// Reads tokens off a rule value; the value ends at its first code 0.
class CRuleReader {
 public:
  explicit CRuleReader(const CFENKString& value)
      : m_text(std::u16string_view(value).substr(0, value.find(u'\0'))) {}

  SToken Next() {
    if (!Skip()) return {EToken::End};
    const char16_t code = m_text[m_at++];
    switch (code) {
      case kNumberOpen:
        return Number();
      case kConditionsOpen:
        return Conditions();
      case kAlternative:
        return {EToken::Alternative};
      case kSideSeparator:
        return {EToken::SideSeparator};
      case kNumberClose:
      case kConditionsClose:
      case kConditionSeparator:
      case kNameValueSeparator:
      case kCommentClose:
        return {EToken::Mark};
      default:
        return {EToken::Code, code};
    }
  }

 private:
  // Skips spaces and comments; false at the end of the value (an end code,
  // the text's end, or a comment that does not close).
  bool Skip() {
    while (m_at < m_text.size()) {
      const char16_t code = m_text[m_at];
      if (code == fenk::kRegularSpaceCode) {
        ++m_at;
      } else if (code == kCommentOpen) {
        const std::size_t close = m_text.find(kCommentClose, m_at + 1);
        if (close == std::u16string_view::npos) {
          // Number and Conditions ignore the result of Skip and test with At, which is false from
          // the text's end on, so the position must go there.
          m_at = m_text.size();
          return false;
        }
        m_at = close + 1;
      } else {
        return code != kEndCode;
      }
    }
    return false;
  }

  bool At(char16_t code) const { return m_at < m_text.size() && m_text[m_at] == code; }

  SToken Number() {
    Skip();
    // The radix is known only after the digits, so all hexadecimal digits are taken here and
    // checked again below: the digits 1 2 give 12, or 18 with the hexadecimal mark, and a letter
    // digit without the mark makes the number invalid.
    const std::size_t start = m_at;
    while (m_at < m_text.size() && DigitValue(m_text[m_at], true)) ++m_at;
    const std::u16string_view digits = m_text.substr(start, m_at - start);
    const bool hexadecimal = At(kHexadecimal);
    if (hexadecimal) ++m_at;
    Skip();
    if (digits.empty() || !At(kNumberClose)) return {EToken::Invalid};
    ++m_at;
    uint32_t value = 0;
    for (const char16_t digit : digits) {
      const std::optional<uint32_t> worth = DigitValue(digit, hexadecimal);
      if (!worth) return {EToken::Invalid};
      // The previous value is at most 0xFFFF, so this step reaches at most 0xFFFF * 16 + 15 =
      // 1048575 and cannot overflow.
      value = value * (hexadecimal ? 16 : 10) + *worth;
      // A number past the 16-bit codes names no code.
      if (value > 0xFFFF) return {EToken::Invalid};
    }
    // A number gives the same token as a plain code, so codes with a role of their own, such as
    // 0x0185, can stand in a sequence when written as numbers.
    return {EToken::Code, static_cast<char16_t>(value)};
  }

  CFENKString Capitals() {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && IsCapital(m_text[m_at])) ++m_at;
    return CFENKString(m_text.substr(start, m_at - start));
  }

  SToken Conditions() {
    SToken token{EToken::Conditions};
    for (;;) {
      Skip();
      CFENKString first = Capitals();
      Skip();
      if (At(kNameValueSeparator)) {
        ++m_at;
        Skip();
        CFENKString second = Capitals();
        Skip();
        token.conditions.emplace_back(std::move(first), std::move(second));
      } else {
        // Without a name-value separator the capitals are the second half of the pair and the
        // first stays empty. Empty brackets therefore give one pair of two empty strings.
        token.conditions.emplace_back(CFENKString(), std::move(first));
      }
      if (At(kConditionsClose)) {
        ++m_at;
        return token;
      }
      if (!At(kConditionSeparator)) return {EToken::Invalid};
      ++m_at;
    }
  }

  std::u16string_view m_text;
  std::size_t m_at = 0;
};

// Reads one side; the token that ended it goes to `last`. False when the
// side is invalid.
bool ReadSide(CRuleReader& reader, std::vector<CFENKString>& sequences,
              std::vector<OverrideConditions>& conditions, SToken& last) {
  SToken token = reader.Next();
  for (;;) {
    OverrideConditions alternativeConditions;
    if (token.kind == EToken::Conditions) {
      alternativeConditions = std::move(token.conditions);
      token = reader.Next();
    }
    // Each alternative needs at least one code, so an empty side or an alternative mark with
    // nothing after it fails the side.
    if (token.kind != EToken::Code) return false;
    CFENKString sequence;
    while (token.kind == EToken::Code) {
      sequence.push_back(token.code);
      token = reader.Next();
    }
    if (token.kind == EToken::Invalid) return false;
    sequences.push_back(std::move(sequence));
    // Pushed for each sequence, empty or not, so that the conditions at an index belong to the
    // sequence at the same index.
    conditions.push_back(std::move(alternativeConditions));
    if (token.kind != EToken::Alternative) break;
    token = reader.Next();
  }
  last = std::move(token);
  return true;
}

}  // namespace

bool ParseOverrideRule(const CFENKString& value, std::vector<CFENKString>& firstSequences,
                       std::vector<OverrideConditions>& firstConditions,
                       std::vector<CFENKString>& secondSequences,
                       std::vector<OverrideConditions>& secondConditions) {
  firstSequences.clear();
  firstConditions.clear();
  secondSequences.clear();
  secondConditions.clear();
  CRuleReader reader(value);
  SToken last;
  const bool valid = ReadSide(reader, firstSequences, firstConditions, last) &&
                     last.kind == EToken::SideSeparator &&
                     ReadSide(reader, secondSequences, secondConditions, last);
  if (!valid) {
    // ReadSide may have stored alternatives before it failed, so the lists are emptied again.
    firstSequences.clear();
    firstConditions.clear();
    secondSequences.clear();
    secondConditions.clear();
  }
  return valid;
}

}  // namespace fenk
