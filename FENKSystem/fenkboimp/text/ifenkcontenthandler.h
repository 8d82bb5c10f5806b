#pragma once
// IFENKContentHandler: receives the events of a SAX-style parse of fenk-xml
// text (fenkboimp/text/fenksaxparser.h), in document order. Names come in
// Unicode; character data, attribute values and instruction data stay
// FENK codes. During an event the handler may ask the locator it was given
// where the event begins and ends. What a handler throws ends the parse and
// passes to the parser's caller.

#include <cstdint>
#include <map>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class IFENKSAXStreamLocator;

// Attribute name to value; names are unique, a repeated name keeps its last
// value.
using FENKXMLAttributes = std::map<std::u16string, CFENKString>;

class IFENKContentHandler {
 public:
  virtual ~IFENKContentHandler() = default;

  // length codes from codes + start.
  virtual void Characters(const char16_t* codes, uint32_t start, uint32_t length) = 0;
  virtual void EndDocument() = 0;
  virtual void EndElement(const std::u16string& namespaceUri, const std::u16string& name,
                          const std::u16string& qualifiedName) = 0;
  virtual void EndPrefixMapping(const std::u16string& prefix) = 0;
  virtual void IgnorableWhitespace(const char16_t* codes, uint32_t start, uint32_t length) = 0;
  virtual void ProcessingInstruction(const std::u16string& target, const CFENKString& data) = 0;
  // A declaration or comment, passed on whole.
  virtual void SkippedEntity(const std::u16string& text) = 0;
  virtual void StartDocument() = 0;
  virtual void StartElement(const std::u16string& namespaceUri, const std::u16string& name,
                            const std::u16string& qualifiedName,
                            const FENKXMLAttributes& attributes) = 0;
  virtual void StartPrefixMapping(const std::u16string& prefix, const std::u16string& uri) = 0;
  // The locator, valid while the parse runs; given before any other event.
  virtual void SetDocumentLocator(IFENKSAXStreamLocator* locator) = 0;
};

}  // namespace fenk
