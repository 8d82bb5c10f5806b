/*
 * Turns a string of markup codes into handler calls in one forward pass. Parse reads one code to
 * tell character data from markup, and after a markup open one more to choose the kind of event. A
 * code read too early goes back into a slot that holds a single code and is emptied before the
 * text is read further. The positions for the locator are set before the handler is called, so
 * they are right during the event.
 */
#include "fenkboimp/text/fenksaxparser.h"

#include "fenkbase/conversion/fixedcodeconversion.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "sgutil/core/exception.h"

namespace fenk {

namespace {

[[noreturn]] void ThrowParseError() { SG_THROW(sgutil::CException); }

}  // namespace

std::optional<char16_t> CFENKSAXParser::NextCode() {
  if (m_pushedBack) {
    const char16_t code = *m_pushedBack;
    m_pushedBack.reset();
    return code;
  }
  if (m_next == m_text.size()) return std::nullopt;
  return m_text[m_next++];
}

char16_t CFENKSAXParser::NextCodeInMarkup() {
  const auto code = NextCode();
  if (!code) ThrowParseError();
  return *code;
}

// In bytes, two per code. A pushed-back code is already counted in m_next and is taken off again:
// after three codes read and one put back, the position is 4, not 6.
int32_t CFENKSAXParser::GetCurrentPosition() const {
  const auto position = static_cast<int32_t>(2 * m_next);
  return m_pushedBack ? position - 2 : position;
}

int32_t CFENKSAXParser::Parse(const CFENKString& text, IFENKContentHandler& handler) {
  m_text = text;
  m_next = 0;
  m_pushedBack.reset();
  m_eventStart = 0;
  m_eventEnd = 0;
  handler.SetDocumentLocator(this);
  for (;;) {
    m_eventStart = GetCurrentPosition();
    const auto code = NextCode();
    if (!code) return 0;
    if (*code != kMarkupOpen) {
      PushBack(*code);
      ParseCharacters(handler);
      continue;
    }
    const char16_t mark = NextCodeInMarkup();
    if (mark == kInstructionMark) {
      const CFENKString instruction = ReadUpToMarkupClose();
      // Only the first space splits: "a b c" gives the target a and the data "b c". Without a
      // space the whole instruction is the target and the data stays empty.
      const std::size_t space = instruction.find(kRegularSpaceCode);
      CFENKString target = instruction;
      CFENKString data;
      if (space != CFENKString::npos && space + 1 < instruction.size()) {
        target = instruction.substr(0, space);
        data = instruction.substr(space + 1);
      }
      m_eventEnd = GetCurrentPosition();
      handler.ProcessingInstruction(FENKXMLUtil::FENKXMLToUnicode(target), data);
    } else if (mark == kSlash) {
      const CFENKString name = ReadUpToMarkupClose();
      if (name.empty()) ThrowParseError();
      m_eventEnd = GetCurrentPosition();
      handler.EndElement(std::u16string(), FENKXMLUtil::FENKXMLToUnicode(name), std::u16string());
    } else if (mark == kCommentMark) {
      // Taken as they are: a markup close inside a comment ends it.
      const CFENKString declaration = ReadUpToMarkupClose();
      m_eventEnd = GetCurrentPosition();
      handler.SkippedEntity(FENKXMLUtil::FENKXMLToUnicode(declaration));
    } else {
      // This code already belongs to the element name, so ParseStartTag has to read it again.
      PushBack(mark);
      ParseStartTag(handler);
    }
  }
}

void CFENKSAXParser::ParseCharacters(IFENKContentHandler& handler) {
  CFENKString codes;
  bool afterBlank = false;
  for (;;) {
    const auto code = NextCode();
    // The end of the text simply ends character data, while inside markup it is an error.
    if (!code) break;
    if (*code == kMarkupOpen) {
      // Parse must see the markup open again, and the end position must not include it.
      PushBack(*code);
      break;
    }
    const bool blank = IsBlankCode(*code);
    if (!blank) {
      codes.push_back(*code);
    } else if (!afterBlank) {
      codes.push_back(kRegularSpaceCode);
    }
    afterBlank = blank;
  }
  // Decoding comes after the blanks are merged, so blanks that entities stand for are not merged
  // with their neighbours.
  const CFENKString decoded = FENKXMLUtil::DecodeEntities(codes);
  m_eventEnd = GetCurrentPosition();
  handler.Characters(decoded.data(), 0, static_cast<uint32_t>(decoded.size()));
}

CFENKString CFENKSAXParser::ReadUpToMarkupClose() {
  CFENKString codes;
  for (char16_t code = NextCodeInMarkup(); code != kMarkupClose; code = NextCodeInMarkup()) {
    codes.push_back(code);
  }
  return codes;
}

// Between steps, code holds a code that is read but not yet handled, so nothing is pushed back
// here.
void CFENKSAXParser::ParseStartTag(IFENKContentHandler& handler) {
  const auto skipBlanks = [this](char16_t code) {
    while (IsBlankCode(code)) code = NextCodeInMarkup();
    return code;
  };
  CFENKString name;
  char16_t code = NextCodeInMarkup();
  for (; !IsBlankCode(code) && code != kSlash && code != kMarkupClose; code = NextCodeInMarkup()) {
    name.push_back(code);
  }
  code = skipBlanks(code);

  FENKXMLAttributes attributes;
  bool isEmpty = false;
  for (;;) {
    if (code == kSlash) {
      if (NextCodeInMarkup() != kMarkupClose) ThrowParseError();
      isEmpty = true;
      break;
    }
    if (code == kMarkupClose) break;
    CFENKString attributeName;
    // A name without an assignment is accepted and gets an empty value.
    for (; !IsBlankCode(code) && code != kAssignment && code != kMarkupClose && code != kSlash;
         code = NextCodeInMarkup()) {
      attributeName.push_back(code);
    }
    code = skipBlanks(code);
    CFENKString value;
    if (code == kAssignment) {
      const char16_t quote = skipBlanks(NextCodeInMarkup());
      if (quote != kDoubleQuote && quote != kSingleQuote) ThrowParseError();
      CFENKString quoted;
      // Only the same quote ends the value; a slash, a markup close or the other quote inside it
      // is content.
      for (code = NextCodeInMarkup(); code != quote; code = NextCodeInMarkup()) {
        quoted.push_back(code);
      }
      value = FENKXMLUtil::DecodeEntities(quoted);
      code = NextCodeInMarkup();
    }
    attributes[FixedCodesToUnicode(attributeName)] = std::move(value);
    code = skipBlanks(code);
  }

  const std::u16string elementName = FENKXMLUtil::FENKXMLToUnicode(name);
  m_eventEnd = GetCurrentPosition();
  handler.StartElement(std::u16string(), elementName, std::u16string(), attributes);
  if (isEmpty) {
    // An empty element sends its end event with no width, at the end of the tag: for a four-code
    // tag at 0, the start event spans 0 to 8 and the end event 8 to 8.
    m_eventStart = m_eventEnd;
    handler.EndElement(std::u16string(), elementName, std::u16string());
  }
}

}  // namespace fenk
