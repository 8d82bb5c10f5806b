#pragma once
// CElementStackContentHandler: follows which markup elements are open while
// embedded markup fragments of a text are parsed one after another: a start
// of element pushes its name onto the caller's stack, an end of element pops
// the last name (an end with nothing open is ignored), every other event
// does nothing. The stack is the caller's and outlives the handler.

#include <string>
#include <vector>

#include "fenkboimp/text/ifenkcontenthandler.h"

namespace ure {

class CElementStackContentHandler : public fenk::IFENKContentHandler {
 public:
  explicit CElementStackContentHandler(std::vector<std::u16string>& stack) : m_stack(stack) {}

  void Characters(const char16_t*, uint32_t, uint32_t) override {}
  void EndDocument() override {}
  void EndElement(const std::u16string&, const std::u16string&, const std::u16string&) override {
    if (!m_stack.empty()) m_stack.pop_back();
  }
  void EndPrefixMapping(const std::u16string&) override {}
  void IgnorableWhitespace(const char16_t*, uint32_t, uint32_t) override {}
  void ProcessingInstruction(const std::u16string&, const fenk::CFENKString&) override {}
  void SkippedEntity(const std::u16string&) override {}
  void StartDocument() override {}
  void StartElement(const std::u16string&, const std::u16string& name, const std::u16string&,
                    const fenk::FENKXMLAttributes&) override {
    m_stack.push_back(name);
  }
  void StartPrefixMapping(const std::u16string&, const std::u16string&) override {}
  void SetDocumentLocator(fenk::IFENKSAXStreamLocator*) override {}

 private:
  std::vector<std::u16string>& m_stack;
};

}  // namespace ure
