/*
 * Turns marked-up text into SSML and plain text in a single pass, and reads numbers from bookmark
 * names. TranslateSpeechMarkup walks the UTF-16 input; at a '<' or '&' it tries ReadTag or
 * ReadEntity, and on failure passes the character on as text. One CTranslator gathers the results:
 * Text writes to both outputs, Tag writes to the SSML or the settings, and Finish comes last
 * because it closes what is still open. Tag names and attribute values are views into the input,
 * which has to outlive the translator.
 */
#include "platform/internal/speechmarkup.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/system/utf.h"

namespace platform::internal {

namespace {

// Deeper nesting than this is not markup anyone writes; further elements
// are dropped, their text kept.
constexpr size_t kMaxDepth = 64;
// Also keeps the sum in Tag from overflowing: at most 60000 * 10 + 9 is computed before the cap
// applies.
constexpr uint32_t kMaxSilenceMs = 60000;

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsNameChar(char16_t c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == u'-' || c == u'_' || c == u':' || c == u'.';
}
bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; }
bool NameIs(std::u16string_view name, std::u16string_view lowerName) {
  if (name.size() != lowerName.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (AsciiLower(name[i]) != lowerName[i]) return false;
  }
  return true;
}

struct STag {
  bool closing = false;
  bool selfClosing = false;
  std::u16string_view name;
  std::vector<std::pair<std::u16string_view, std::u16string_view>> attributes;
  size_t end = 0;  // just past the '>'
};

// Reads a tag that starts at text[start] == '<'; false when it is not a
// well-formed tag, which then counts as text.
bool ReadTag(std::u16string_view text, size_t start, STag& tag) {
  size_t i = start + 1;
  if (i < text.size() && text[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  // A letter must follow at once, so "a < b" and "<3" stay text.
  if (i >= text.size() || !IsAsciiLetter(text[i])) return false;
  const size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) ++i;
  tag.name = text.substr(nameStart, i - nameStart);
  for (;;) {
    const size_t beforeSpace = i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size()) return false;
    if (text[i] == u'>') {
      tag.end = i + 1;
      return true;
    }
    if (text[i] == u'/' && !tag.closing) {
      if (i + 1 >= text.size() || text[i + 1] != u'>') return false;
      tag.selfClosing = true;
      tag.end = i + 2;
      return true;
    }
    // A closing tag takes no attributes, and an attribute needs space before it: <x a="1"b="2"> is
    // refused at the b.
    if (tag.closing || i == beforeSpace || !IsAsciiLetter(text[i])) return false;
    const size_t attributeStart = i;
    while (i < text.size() && IsNameChar(text[i])) ++i;
    const std::u16string_view attribute = text.substr(attributeStart, i - attributeStart);
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != u'=') return false;
    ++i;
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || (text[i] != u'"' && text[i] != u'\'')) return false;
    const char16_t quote = text[i++];
    const size_t valueStart = i;
    while (i < text.size() && text[i] != quote && text[i] != u'<') ++i;
    // The value scan stops at a '<' too, so an unclosed quote fails here instead of swallowing the
    // next tag.
    if (i >= text.size() || text[i] != quote) return false;
    tag.attributes.emplace_back(attribute, text.substr(valueStart, i - valueStart));
    ++i;
  }
}

// A setting's value: an optional sign and up to six digits, held to the
// range; nothing for a value that is no number.
std::optional<int> SettingValue(std::u16string_view value, int low, int high) {
  size_t i = 0;
  const bool negative = !value.empty() && value[0] == u'-';
  if (!value.empty() && (value[0] == u'-' || value[0] == u'+')) ++i;
  // Six digits at most keep number within an int. Longer values are ignored, not clamped: for a
  // volume "1000000" gives nothing, while "150" gives 100.
  if (i == value.size() || value.size() - i > 6) return std::nullopt;
  int number = 0;
  for (; i < value.size(); ++i) {
    if (!IsDigit(value[i])) return std::nullopt;
    number = number * 10 + (value[i] - u'0');
  }
  return std::clamp(negative ? -number : number, low, high);
}

// The first of duplicate attributes wins; a missing one gives an empty view, the same as an empty
// value.
std::u16string_view Attribute(const STag& tag, std::u16string_view lowerName) {
  for (const auto& [name, value] : tag.attributes) {
    if (NameIs(name, lowerName)) return value;
  }
  return {};
}

// Decodes an entity at text[start] == '&' into a code point; false when it
// is none of the known ones (the '&' is then a character of its own).
bool ReadEntity(std::u16string_view text, size_t start, char32_t& codePoint, size_t& end) {
  const size_t semicolon = text.find(u';', start);
  // The name may have at most 11 characters, so a stray '&' does not take a distant ';' for its
  // end.
  if (semicolon == std::u16string_view::npos || semicolon - start > 12) return false;
  const std::u16string_view name = text.substr(start + 1, semicolon - start - 1);
  end = semicolon + 1;
  if (name == u"lt")
    codePoint = u'<';
  else if (name == u"gt")
    codePoint = u'>';
  else if (name == u"amp")
    codePoint = u'&';
  else if (name == u"quot")
    codePoint = u'"';
  else if (name == u"apos")
    codePoint = u'\'';
  else if (name.size() >= 2 && name[0] == u'#') {
    const bool hex = name[1] == u'x' || name[1] == u'X';
    const std::u16string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    uint32_t value = 0;
    for (const char16_t c : digits) {
      uint32_t digit = 0;
      if (IsDigit(c))
        digit = c - u'0';
      else if (hex && AsciiLower(c) >= u'a' && AsciiLower(c) <= u'f')
        digit = AsciiLower(c) - u'a' + 10;
      else
        return false;
      value = value * (hex ? 16 : 10) + digit;
      // Checked after every digit, so value cannot overflow however many digits come: at most
      // 0x10FFFF * 16 + 15 is computed.
      if (value > 0x10FFFF) return false;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return false;
    codePoint = value;
  } else {
    return false;
  }
  return true;
}

// Builds the SSML, the plain text and the settings side by side. m_open is the stack of open
// elements with the text each needs at its end, empty for one that opened nothing in the SSML.
class CTranslator {
 public:
  void Text(char32_t c) {
    // Control characters are not allowed in the synthesizer's XML.
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') c = u' ';
    // An owed break waits for the next character that is not white space, so it lands directly
    // before the words after the bookmark, and none is written when nothing more is spoken.
    if (!IsSpace(static_cast<char16_t>(c))) {
      if (m_breakOwed) m_ssml += u"<break strength=\"strong\"/>";
      m_breakOwed = false;
      m_lastSpoken = c;
    }
    std::u16string unit;
    // Beyond U+FFFF the character becomes a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
    if (c >= 0x10000) {
      unit.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      unit.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      unit.push_back(static_cast<char16_t>(c));
    }
    m_plain += unit;
    switch (c) {
      case u'<':
        m_ssml += u"&lt;";
        break;
      case u'>':
        m_ssml += u"&gt;";
        break;
      case u'&':
        m_ssml += u"&amp;";
        break;
      case u'"':
        m_ssml += u"&quot;";
        break;
      default:
        m_ssml += unit;
    }
  }

  void Tag(const STag& tag) {
    if (tag.closing) {
      Close(tag.name);
      return;
    }
    if (NameIs(tag.name, u"bookmark")) {
      m_ssml += u"<mark name=\"";
      AppendEscaped(Attribute(tag, u"mark"));
      m_ssml += u"\"/>";
      // The synthesizer loses a mark that begins a sentence: it gets one
      // that ends the sentence before, followed by the sentence's pause.
      if (m_lastSpoken == u'.' || m_lastSpoken == u'!' || m_lastSpoken == u'?' ||
          m_lastSpoken == u';' || m_lastSpoken == u':') {
        m_breakOwed = true;
      }
      // Goes on the stack with an empty closer, so that its closing tag finds this element and not
      // an outer one of the same name.
      if (!tag.selfClosing) Open(tag.name, u"");
    } else if (NameIs(tag.name, u"silence")) {
      uint32_t ms = 0;
      for (const char16_t c : Attribute(tag, u"msec")) {
        // Digits count up to the first other character: "500ms" gives 500, a missing or empty
        // value 0.
        if (!IsDigit(c)) break;
        ms = std::min(ms * 10 + (c - u'0'), kMaxSilenceMs);
      }
      m_ssml += u"<break time=\"" + FromUtf8(std::to_string(ms)) + u"ms\"/>";
      if (!tag.selfClosing) Open(tag.name, u"");
    } else if (tag.selfClosing) {
      // Settings of the voice; emphasis or spelling of nothing, or an element
      // without a meaning here, have nothing to say.
      if (NameIs(tag.name, u"volume")) {
        Set(m_settings.volume, SettingValue(Attribute(tag, u"level"), 0, 100));
      } else if (NameIs(tag.name, u"rate")) {
        Set(m_settings.rate, SettingValue(Attribute(tag, u"absspeed"), -10, 10));
      } else if (NameIs(tag.name, u"pitch")) {
        Set(m_settings.pitch, SettingValue(Attribute(tag, u"absmiddle"), -10, 10));
      }
    } else if (NameIs(tag.name, u"emph")) {
      // The opening tag is written only when the stack took the element, otherwise nothing would
      // ever close it; the text inside is kept either way.
      if (Open(tag.name, u"</emphasis>")) m_ssml += u"<emphasis>";
    } else if (NameIs(tag.name, u"spell")) {
      if (Open(tag.name, u"</say-as>")) m_ssml += u"<say-as interpret-as=\"characters\">";
    } else {
      // Unknown elements come here, and so do volume, rate and pitch when not self-closing: they
      // change no setting and their text stays.
      Open(tag.name, u"");
    }
  }

  SSpeechText Finish() {
    while (!m_open.empty()) {
      m_ssml += m_open.back().closer;
      m_open.pop_back();
    }
    return {"<speak>" + ToUtf8(m_ssml) + "</speak>", ToUtf8(m_plain), m_settings};
  }

 private:
  static void Set(std::optional<int>& setting, std::optional<int> value) {
    if (value) setting = value;
  }

  struct SOpen {
    std::u16string_view name;
    std::u16string_view closer;
  };

  bool Open(std::u16string_view name, std::u16string_view closer) {
    if (m_open.size() >= kMaxDepth) return false;
    m_open.push_back({name, closer});
    return true;
  }

  void Close(std::u16string_view name) {
    size_t index = m_open.size();
    while (index > 0 && !NamesEqual(m_open[index - 1].name, name)) --index;
    if (index == 0) return;
    // index counts from 1, so the matched element goes too, along with those opened inside it:
    // with emph and then spell open, </emph> closes both, and a later </spell> finds nothing to
    // close.
    while (m_open.size() >= index) {
      m_ssml += m_open.back().closer;
      m_open.pop_back();
    }
  }

  static bool NamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
  }

  // Double quotes are escaped because the value stands between them in the mark's name attribute;
  // an apostrophe needs no escape there.
  void AppendEscaped(std::u16string_view value) {
    for (const char16_t c : value) {
      switch (c) {
        case u'<':
          m_ssml += u"&lt;";
          break;
        case u'>':
          m_ssml += u"&gt;";
          break;
        case u'&':
          m_ssml += u"&amp;";
          break;
        case u'"':
          m_ssml += u"&quot;";
          break;
        default:
          m_ssml.push_back(c < 0x20 ? u' ' : c);
      }
    }
  }

  std::u16string m_ssml;
  std::u16string m_plain;
  std::vector<SOpen> m_open;
  SVoiceSettings m_settings;
  char32_t m_lastSpoken = 0;
  bool m_breakOwed = false;
};

}  // namespace

// Without isXml every character is text, so a '<' is spoken and merely escaped in the SSML. A
// surrogate pair in the input passes through as two units in turn, which join up again in the
// output.
SSpeechText TranslateSpeechMarkup(std::u16string_view text, bool isXml) {
  CTranslator translator;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (isXml && c == u'<') {
      STag tag;
      if (ReadTag(text, i, tag)) {
        translator.Tag(tag);
        i = tag.end;
        continue;
      }
    } else if (isXml && c == u'&') {
      char32_t codePoint = 0;
      size_t end = 0;
      if (ReadEntity(text, i, codePoint, end)) {
        translator.Text(codePoint);
        i = end;
        continue;
      }
    }
    translator.Text(c);
    ++i;
  }
  return translator.Finish();
}

int64_t BookmarkValue(std::string_view name) {
  size_t i = 0;
  while (i < name.size() && (name[i] == ' ' || name[i] == '\t')) ++i;
  bool negative = false;
  if (i < name.size() && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
  int64_t value = 0;
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    const int digit = name[i] - '0';
    // Tested before multiplying, so value never passes the 64-bit maximum; a number beyond it
    // gives 0, not a clamped value.
    if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace platform::internal
