#pragma once
// CFENKSAXParser: reads fenk-xml markup held in a FENK string (the parser's
// form, fenkbase/xml/fenkxmlutil.h) and reports it as events to a content
// handler (fenkboimp/text/ifenkcontenthandler.h), without building a tree. It is
// the handler's locator too. The form it accepts is lenient: no
// declaration is needed, declarations and comments are passed on whole,
// and nothing checks that end tags match start tags. Runs of blank codes in
// character data become one regular space; entities of character data and
// attribute values are decoded.
//
// Malformed markup (the text ending inside a tag, an empty end-tag name, a
// slash not followed by the markup close, a value without its quote)
// raises sgutil::CException without a message; errors of the entity
// decoding and of the handler pass through. Events already sent stay sent.
//
// A parser parses any number of texts, one after another; it is used by
// one thread at a time.

#include <cstdint>
#include <optional>

#include "fenkbase/strings/fenkstring.h"
#include "fenkboimp/text/ifenkcontenthandler.h"
#include "fenkboimp/text/ifenksaxstreamlocator.h"

namespace fenk {

class CFENKSAXParser : public IFENKSAXStreamLocator {
 public:
  // Parses the whole text; 0 at its end.
  int32_t Parse(const CFENKString& text, IFENKContentHandler& handler);

  int32_t GetEventStart() override { return m_eventStart; }
  int32_t GetEventEnd() override { return m_eventEnd; }

 private:
  // The next code, the pushed-back one first; nothing at the end.
  std::optional<char16_t> NextCode();
  // NextCode, the end of the text being an error.
  char16_t NextCodeInMarkup();
  void PushBack(char16_t code) { m_pushedBack = code; }
  int32_t GetCurrentPosition() const;
  void ParseCharacters(IFENKContentHandler& handler);
  // The codes up to the next markup close, which is taken too.
  CFENKString ReadUpToMarkupClose();
  void ParseStartTag(IFENKContentHandler& handler);

  CFENKString m_text;
  std::size_t m_next = 0;
  std::optional<char16_t> m_pushedBack;
  int32_t m_eventStart = -1;
  int32_t m_eventEnd = -1;
};

}  // namespace fenk
