// Reads any bytes, taken as 16-bit FENK codes, as fenk-xml text: the parser
// in both strengths, entity decoding, the conversion of FENK document text
// (with and without the declaration) followed by a parse of its result, and
// the SAX parser, which reports every event to a handler that checks the
// event positions lie inside the text. Bad text must end in an exception,
// never in a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fenkbase/xml/fenkminixmlparser.h"
#include "fenkbase/xml/fenkxmlnode.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/text/fenksaxparser.h"
#include "fenkboimp/text/ifenkcontenthandler.h"
#include "fenkboimp/text/ifenksaxstreamlocator.h"
#include "sgutil/core/exception.h"

namespace {

volatile uint32_t g_sink = 0;

template <class Read>
void Try(Read&& read) {
  try {
    read();
  } catch (const sgutil::CException&) {
  }
}

// Counts the nodes and attributes; the parser caps the nesting, so the
// recursion stays shallow.
uint32_t CountNodes(const fenk::CFENKXMLNode& node) {
  uint32_t count = 1;
  for (uint32_t i = 0; i < node.GetChildCount(); ++i) count += CountNodes(*node.GetChild(i));
  return count + static_cast<uint32_t>(node.GetAttributes().size());
}

class CCheckingHandler : public fenk::IFENKContentHandler {
 public:
  explicit CCheckingHandler(uint32_t byteLength) : m_byteLength(byteLength) {}

  void Characters(const char16_t* codes, uint32_t start, uint32_t length) override {
    Check();
    for (uint32_t i = 0; i < length; ++i) g_sink = g_sink + codes[start + i];
  }
  void EndDocument() override {}
  void EndElement(const std::u16string&, const std::u16string& name,
                  const std::u16string&) override {
    Check();
    g_sink = g_sink + static_cast<uint32_t>(name.size());
  }
  void EndPrefixMapping(const std::u16string&) override {}
  void IgnorableWhitespace(const char16_t*, uint32_t, uint32_t) override {}
  void ProcessingInstruction(const std::u16string& target, const fenk::CFENKString& data) override {
    Check();
    g_sink = g_sink + static_cast<uint32_t>(target.size() + data.size());
  }
  void SkippedEntity(const std::u16string& text) override {
    Check();
    g_sink = g_sink + static_cast<uint32_t>(text.size());
  }
  void StartDocument() override {}
  void StartElement(const std::u16string&, const std::u16string& name, const std::u16string&,
                    const fenk::FENKXMLAttributes& attributes) override {
    Check();
    g_sink = g_sink + static_cast<uint32_t>(name.size() + attributes.size());
  }
  void StartPrefixMapping(const std::u16string&, const std::u16string&) override {}
  void SetDocumentLocator(fenk::IFENKSAXStreamLocator* locator) override { m_locator = locator; }

 private:
  void Check() const {
    const int32_t start = m_locator->GetEventStart();
    const int32_t end = m_locator->GetEventEnd();
    if (start < 0 || start > end || static_cast<uint32_t>(end) > m_byteLength) std::abort();
  }

  uint32_t m_byteLength;
  fenk::IFENKSAXStreamLocator* m_locator = nullptr;
};

void Parse(const fenk::CFENKString& text) {
  Try([&] { g_sink = g_sink + CountNodes(*fenk::FENKMiniXMLParser::ParseDocument(text, false)); });
  Try([&] { g_sink = g_sink + CountNodes(*fenk::FENKMiniXMLParser::ParseFragment(text, true)); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  fenk::CFENKString text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), data, 2 * text.size());

  Parse(text);
  Try([&] {
    g_sink = g_sink + static_cast<uint32_t>(fenk::FENKXMLUtil::DecodeEntities(text).size());
  });
  g_sink = g_sink + fenk::FENKXMLUtil::IsMarkerBeforeMarkup(text);
  for (const bool keepDeclaration : {false, true}) {
    Try([&] { Parse(fenk::FENKXMLUtil::ToXMLText(text, keepDeclaration)); });
  }

  CCheckingHandler handler(static_cast<uint32_t>(2 * text.size()));
  fenk::CFENKSAXParser parser;
  Try([&] { g_sink = g_sink + static_cast<uint32_t>(parser.Parse(text, handler)); });
  return 0;
}
