#include "sgutil/text/markupdocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "sgutil/streams/streamposition.h"
#include "sgutil/text/utfconvert.h"

namespace sgutil {

namespace {

// An element as read, its texts still in UTF-8.
struct CMarkupElement {
  std::string name;
  // All character data directly inside the element, the pieces joined.
  std::string text;
  std::vector<std::string> attributeNames;
  std::vector<std::string> attributeValues;
  std::vector<CMarkupElement> children;
  // For each child, the length of text when the child began.
  std::vector<std::size_t> childTextPositions;
};

// How reading a piece of markup ended. Only kElement lets a document be
// used; the failure causes are kept apart to ease debugging.
enum class Outcome {
  kOk,           // a piece that is not an element was read (a name, a comment)
  kElement,      // an element was read whole
  kClosingTag,   // an end tag was read; the caller matches its name
  kEndOfData,    // the data ended inside the markup
  kSyntaxError,  // a byte that the markup does not allow there
  kTooDeep,      // nesting beyond kMarkupMaxDepth
  kTooManyAttributes,
  kOutOfMemory,
};

inline bool IsSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }

inline bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool IsNameStart(unsigned char c) { return IsLetter(c) || c == '_' || c == ':'; }

inline bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The bytes of the source, read a block at a time: the parser looks at one
// byte after the other, and a call through the buffer interface per byte
// would cost more than all the parsing. GiveBackUnread moves the source back
// to the first byte the parser did not take, so the source ends where
// byte-by-byte reading would have left it.
class CByteReader {
 public:
  explicit CByteReader(IRStreamBuffer& source) : m_source(source) {}

  // The next byte; false at the end of the data.
  bool Next(unsigned char& byte) {
    if (m_next == m_end && !Refill()) return false;
    byte = m_buffer[m_next++];
    return true;
  }

  // Puts back the byte that the last successful Next returned.
  void StepBack() { --m_next; }

  // Moves past the next byte equal to stop; false when the data ends first.
  bool SkipPast(unsigned char stop) {
    for (;;) {
      if (m_next == m_end && !Refill()) return false;
      const void* found = std::memchr(m_buffer + m_next, stop, m_end - m_next);
      if (found != nullptr) {
        m_next = static_cast<uint32_t>(static_cast<const unsigned char*>(found) - m_buffer) + 1;
        return true;
      }
      m_next = m_end;
    }
  }

  enum class TextEnd { kLessThan, kEndOfData, kZeroByte };

  // Appends the bytes before the next '<' to text and stops in front of the
  // '<'. Stops at a zero byte too: text goes on as a zero-terminated string,
  // which would silently lose everything after it.
  TextEnd ReadText(std::string& text) {
    for (;;) {
      if (m_next == m_end && !Refill()) return TextEnd::kEndOfData;
      const unsigned char* begin = m_buffer + m_next;
      const std::size_t available = m_end - m_next;
      const auto* lessThan = static_cast<const unsigned char*>(std::memchr(begin, '<', available));
      const std::size_t run = lessThan != nullptr ? lessThan - begin : available;
      if (std::memchr(begin, 0, run) != nullptr) return TextEnd::kZeroByte;
      text.append(reinterpret_cast<const char*>(begin), run);
      m_next += static_cast<uint32_t>(run);
      if (lessThan != nullptr) return TextEnd::kLessThan;
    }
  }

  void GiveBackUnread() {
    const uint32_t unread = m_end - m_next;
    m_next = m_end;
    if (unread == 0) return;
    // A source that shrank meanwhile may already lie before those bytes.
    const uint32_t position = m_source.GetPosition();
    if (position >= unread) SeekToPosition(m_source, int64_t{position} - unread);
  }

 private:
  bool Refill() {
    m_next = 0;
    m_end = std::min<uint32_t>(m_source.ReadBytes(m_buffer, sizeof m_buffer), sizeof m_buffer);
    return m_end > 0;
  }

  IRStreamBuffer& m_source;
  unsigned char m_buffer[4096];
  uint32_t m_next = 0;
  uint32_t m_end = 0;
};

class CMarkupParser {
 public:
  CMarkupParser(IRStreamBuffer& source, CByteReader& reader) : m_source(source), m_reader(reader) {}

  // Reads the next element, or an end tag, at nesting level level (the root
  // is level 1), skipping whitespace, processing instructions, comments and
  // bracketed sections before it.
  Outcome ReadElement(CMarkupElement& element, int level) {
    if (m_source.GetLength() == 0) return Outcome::kEndOfData;
    unsigned char c;
    for (;;) {
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      if (IsSpace(c)) continue;
      if (c != '<') return Outcome::kSyntaxError;
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      if (c == '?') {
        if (!m_reader.SkipPast('>')) return Outcome::kEndOfData;
        continue;
      }
      if (c == '!') {
        const Outcome skipped = SkipDeclaration();
        if (skipped != Outcome::kOk) return skipped;
        continue;
      }
      if (c == '/') return ReadEndTag(element);
      m_reader.StepBack();
      break;
    }
    if (level > kMarkupMaxDepth) return Outcome::kTooDeep;
    return ReadStartTagAndContent(element, level);
  }

 private:
  // A name, and the first byte after it in after.
  Outcome ReadName(std::string& name, unsigned char& after) {
    unsigned char c;
    if (!m_reader.Next(c)) return Outcome::kEndOfData;
    if (!IsNameStart(c)) return Outcome::kSyntaxError;
    do {
      name.push_back(static_cast<char>(c));
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
    } while (IsNameChar(c));
    after = c;
    return Outcome::kOk;
  }

  // Moves c past whitespace to the next other byte.
  bool SkipSpace(unsigned char& c) {
    while (IsSpace(c)) {
      if (!m_reader.Next(c)) return false;
    }
    return true;
  }

  // After "<!": a comment, a bracketed section (CDATA among them) or a
  // declaration.
  Outcome SkipDeclaration() {
    unsigned char c;
    if (!m_reader.Next(c)) return Outcome::kEndOfData;
    if (c == '-') {
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      if (c == '-') return SkipComment();
    } else if (c == '[') {
      return SkipBracketedSection();
    }
    if (c == '>') return Outcome::kOk;
    return m_reader.SkipPast('>') ? Outcome::kOk : Outcome::kEndOfData;
  }

  // After "<!--": up to the next "--", which must close the comment.
  Outcome SkipComment() {
    unsigned char c;
    int hyphens = 0;
    while (hyphens < 2) {
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      hyphens = c == '-' ? hyphens + 1 : 0;
    }
    if (!m_reader.Next(c)) return Outcome::kEndOfData;
    return c == '>' ? Outcome::kOk : Outcome::kSyntaxError;
  }

  // After "<![": the section ends at the first '>' after the ']' that closes
  // the brackets opened inside it.
  Outcome SkipBracketedSection() {
    unsigned char c;
    int64_t open = 0;
    for (;;) {
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      if (c == '[') {
        ++open;
      } else if (c == ']') {
        if (open == 1) return m_reader.SkipPast('>') ? Outcome::kOk : Outcome::kEndOfData;
        --open;
      }
    }
  }

  // After "</": the name, optional whitespace and '>'.
  Outcome ReadEndTag(CMarkupElement& element) {
    unsigned char c;
    const Outcome name = ReadName(element.name, c);
    if (name != Outcome::kOk) return name;
    if (!SkipSpace(c)) return Outcome::kEndOfData;
    return c == '>' ? Outcome::kClosingTag : Outcome::kSyntaxError;
  }

  Outcome ReadStartTagAndContent(CMarkupElement& element, int level) {
    unsigned char c;
    const Outcome name = ReadName(element.name, c);
    if (name != Outcome::kOk) return name;
    for (;;) {
      if (!SkipSpace(c)) return Outcome::kEndOfData;
      if (c == '/') {
        if (!m_reader.Next(c)) return Outcome::kEndOfData;
        return c == '>' ? Outcome::kElement : Outcome::kSyntaxError;
      }
      if (c == '>') break;
      if (!IsNameStart(c)) return Outcome::kSyntaxError;
      if (element.attributeNames.size() >= kMarkupMaxAttributes) {
        return Outcome::kTooManyAttributes;
      }
      m_reader.StepBack();
      const Outcome attribute = ReadAttribute(element, c);
      if (attribute != Outcome::kOk) return attribute;
    }
    return ReadContent(element, level);
  }

  // name = "value" or name = 'value', and in after the byte that follows,
  // which must be whitespace, '/' or '>'.
  Outcome ReadAttribute(CMarkupElement& element, unsigned char& after) {
    std::string name;
    unsigned char c;
    const Outcome nameRead = ReadName(name, c);
    if (nameRead != Outcome::kOk) return nameRead;
    if (!SkipSpace(c)) return Outcome::kEndOfData;
    if (c != '=') return Outcome::kSyntaxError;
    if (!m_reader.Next(c) || !SkipSpace(c)) return Outcome::kEndOfData;
    if (c != '"' && c != '\'') return Outcome::kSyntaxError;
    const unsigned char quote = c;
    std::string value;
    for (;;) {
      if (!m_reader.Next(c)) return Outcome::kEndOfData;
      if (c == quote) break;
      // A zero byte is refused for the same reason as in text.
      if (c == '<' || c == 0) return Outcome::kSyntaxError;
      value.push_back(IsSpace(c) ? ' ' : static_cast<char>(c));
    }
    if (!m_reader.Next(c)) return Outcome::kEndOfData;
    if (!IsSpace(c) && c != '/' && c != '>') return Outcome::kSyntaxError;
    element.attributeNames.push_back(std::move(name));
    element.attributeValues.push_back(std::move(value));
    after = c;
    return Outcome::kOk;
  }

  // Text and child elements up to the end tag, whose name must be the
  // element's.
  Outcome ReadContent(CMarkupElement& element, int level) {
    for (;;) {
      switch (m_reader.ReadText(element.text)) {
        case CByteReader::TextEnd::kLessThan:
          break;
        case CByteReader::TextEnd::kEndOfData:
          return Outcome::kEndOfData;
        case CByteReader::TextEnd::kZeroByte:
          return Outcome::kSyntaxError;
      }
      CMarkupElement child;
      const Outcome outcome = ReadElement(child, level + 1);
      if (outcome == Outcome::kClosingTag) {
        return child.name == element.name ? Outcome::kElement : Outcome::kSyntaxError;
      }
      if (outcome != Outcome::kElement) return outcome;
      element.childTextPositions.push_back(element.text.size());
      element.children.push_back(std::move(child));
    }
  }

  IRStreamBuffer& m_source;
  CByteReader& m_reader;
};

std::u16string Decode(const std::string& text) { return Utf8ToUtf16(text.c_str()); }

// Fills entry from element, and makes entries for its children likewise.
void ApplyElement(const CMarkupElement& element, CConfigEntry& entry) {
  const std::u16string name = Decode(element.name);
  std::u16string value = Decode(element.text);
  // An element with children keeps no text of its own.
  if (!element.children.empty()) {
    value.clear();
  } else {
    DecodeXmlEntities(value);
  }
  entry.SetName(name);
  entry.SetValue(std::move(value));

  for (std::size_t i = 0; i < element.attributeNames.size(); ++i) {
    std::u16string attributeValue = Decode(element.attributeValues[i]);
    DecodeXmlEntities(attributeValue);
    entry.AddAttribute(Decode(element.attributeNames[i]), std::move(attributeValue));
  }

  const std::u16string textChildName = name + u"_TEXT";
  for (std::size_t i = 0; i < element.children.size(); ++i) {
    const CMarkupElement& childElement = element.children[i];
    std::u16string childName = Decode(childElement.name);
    if (childName == textChildName) {
      entry.SetValue(Decode(childElement.text));
      continue;
    }
    auto* child = new CConfigEntry(std::move(childName), &entry);
    entry.InsertChild(i, TMngPointer<IConfigEntry>(child));
    ApplyElement(childElement, *child);
  }
}

char16_t PredefinedEntity(std::u16string_view name) {
  if (name == u"lt") return u'<';
  if (name == u"gt") return u'>';
  if (name == u"amp") return u'&';
  if (name == u"quot") return u'"';
  if (name == u"apos") return u'\'';
  return 0;
}

}  // namespace

TMngPointer<CConfigEntry> ReadMarkupDocument(IRStreamBuffer& source) {
  TMngPointer<CConfigEntry> root(new CConfigEntry(u""));

  // A source may deliver fewer bytes per read than asked; only its end stops
  // the mark short.
  unsigned char mark[3];
  uint32_t markRead = 0;
  while (markRead < sizeof mark) {
    const uint32_t read = source.ReadBytes(mark + markRead, sizeof mark - markRead);
    if (read == 0) break;
    markRead += std::min<uint32_t>(read, sizeof mark - markRead);
  }
  if (markRead != 3 || mark[0] != 0xEF || mark[1] != 0xBB || mark[2] != 0xBF) {
    source.Seek(-3, kSeekFromCurrent);
  }

  CMarkupElement element;
  Outcome outcome;
  CByteReader reader(source);
  try {
    outcome = CMarkupParser(source, reader).ReadElement(element, 1);
  } catch (const std::bad_alloc&) {
    outcome = Outcome::kOutOfMemory;
  }
  reader.GiveBackUnread();

  // An end tag where the document should begin is no document either.
  if (outcome == Outcome::kElement) ApplyElement(element, *root);
  return root;
}

bool DecodeXmlEntities(std::u16string& text) {
  std::size_t ampersand = text.find(u'&');
  std::u16string decoded;
  std::size_t copied = 0;  // text before this index is in decoded
  while (ampersand != std::u16string::npos) {
    const std::size_t semicolon = text.find(u';', ampersand + 1);
    // No later '&' can find a ';' either.
    if (semicolon == std::u16string::npos) break;
    const char16_t c = PredefinedEntity(
        std::u16string_view(text).substr(ampersand + 1, semicolon - ampersand - 1));
    if (c != 0) {
      decoded.append(text, copied, ampersand - copied);
      decoded.push_back(c);
      copied = semicolon + 1;
    }
    ampersand = text.find(u'&', semicolon + 1);
  }
  if (copied == 0) return false;
  decoded.append(text, copied);
  text = std::move(decoded);
  return true;
}

}  // namespace sgutil
