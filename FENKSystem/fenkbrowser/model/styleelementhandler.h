#pragma once
// CStyleElementHandler: the content handler that turns the "pml:style"
// elements of markup segments into text adornments. An element's content,
// from just past its start tag to where its end tag begins, gets the
// element's "color" (foreground) and "bkcolor" (background); elements nest,
// and nested adornments overlap. Other elements are passed over, and an end
// tag without an open element is ignored.
//
// A paragraph's markup is parsed segment by segment. The handler places an
// event at the paragraph's base position plus two bytes for each code
// counted so far (AdvanceCodeCount) plus the event's offset within the
// segment; when the segment was converted for the parser, SetSegmentMap
// gives, for each converted code index, the index of the code in the
// original segment it came from, so that positions are counted in the
// paragraph's own text. Positions are held inside [base, limit].
//
// The handler does not own the target vector or the locator. Colour names
// are converted in the default session.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fenkboimp/text/ifenkcontenthandler.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sggui/color.h"

namespace fenk {

class CStyleElementHandler : public IFENKContentHandler {
 public:
  // Results are sorted into the target, equal keys in the order found.
  CStyleElementHandler(uint32_t base, std::vector<CTextAdornment>* target,
                       uint32_t limit = 0xFFFFFFFF);
  ~CStyleElementHandler() override;
  CStyleElementHandler(const CStyleElementHandler&) = delete;
  CStyleElementHandler& operator=(const CStyleElementHandler&) = delete;

  void AdvanceCodeCount(uint32_t count) { m_codeCount += count; }
  // For the segment parsed next; null (the default) when it is parsed as it
  // stands. The map must hold one entry more than the converted segment has
  // codes, and outlive the parse.
  void SetSegmentMap(const std::vector<uint32_t>* map) { m_map = map; }

  void Characters(const char16_t*, uint32_t, uint32_t) override {}
  void EndDocument() override {}
  void EndElement(const std::u16string& namespaceUri, const std::u16string& name,
                  const std::u16string& qualifiedName) override;
  void EndPrefixMapping(const std::u16string&) override {}
  void IgnorableWhitespace(const char16_t*, uint32_t, uint32_t) override {}
  void ProcessingInstruction(const std::u16string&, const CFENKString&) override {}
  void SkippedEntity(const std::u16string&) override {}
  void StartDocument() override {}
  void StartElement(const std::u16string& namespaceUri, const std::u16string& name,
                    const std::u16string& qualifiedName,
                    const FENKXMLAttributes& attributes) override;
  void StartPrefixMapping(const std::u16string&, const std::u16string&) override {}
  void SetDocumentLocator(IFENKSAXStreamLocator* locator) override { m_locator = locator; }

  // "#rrggbb" written as code 384 and six hex digit codes (a digit cut off
  // counts as 0), else a colour name of GetNamedColor; blanks around the
  // value are ignored.
  static sggui::CColor ParseColor(const CFENKString& value);
  // The stock colour of the name (case-sensitive); black for any other.
  static sggui::CColor GetNamedColor(const std::u16string& name);
  // The codes 2100 to 2108 are 1 to 9, 2048 to 2053 and 2074 to 2079 are 10
  // to 15; every other code is 0.
  static int HexDigitValue(char16_t code);

 private:
  struct SOpenElement {
    uint32_t start = 0;
    std::map<std::string, sggui::CColor> colors;
  };

  // The paragraph position of a byte offset within the segment.
  uint32_t PositionOf(int32_t offset) const;

  uint32_t m_base;
  std::vector<CTextAdornment>* m_target;
  IFENKSAXStreamLocator* m_locator = nullptr;
  std::vector<SOpenElement> m_open;
  uint32_t m_codeCount = 0;
  uint32_t m_limit;
  const std::vector<uint32_t>* m_map = nullptr;
};

// Inserts the adornment after every one whose (start, end) is not greater.
void InsertSortedTextAdornment(std::vector<CTextAdornment>& adornments,
                               const CTextAdornment& adornment);

}  // namespace fenk
